// Set, linear and exponential ramps, as point values and as rendered sample runs.
#include "dsp/automation.hpp"
#include "dsp/rate.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace foundry::dsp {
namespace {

struct Case {
    const char* what;
    Automation a;
    double t;
    double want;
};

Automation kickEnvelope(double vel) {
    Automation a = startAt(0.0001);
    exponentialTo(a, 0.006, vel);
    exponentialTo(a, 0.33, 0.0001);
    return a;
}

Automation rampThenSet() {
    Automation a = startAt(1.0);
    linearTo(a, 1.0, 3.0);
    set(a, 2.0, 0.5);
    exponentialTo(a, 3.0, 2.0);
    return a;
}

TEST(Automation, ValuesFollowSetLinearAndExponentialRules) {
    const std::vector<Case> cases = {
        {"before any point: the initial value",
         [] {
             Automation a;
             a.initial = 0.7;
             set(a, 1.0, 0.2);
             return a;
         }(),
         0.5, 0.7},
        {"a set holds from its time",
         [] {
             Automation a;
             a.initial = 0.7;
             set(a, 1.0, 0.2);
             return a;
         }(),
         1.0, 0.2},
        {"linear ramp midpoint", rampThenSet(), 0.5, 2.0},
        {"after a ramp its end value holds until the next set", rampThenSet(), 1.7, 3.0},
        {"the set replaces it at its time", rampThenSet(), 2.0, 0.5},
        {"an exponential ramp starts from the set point", rampThenSet(), 2.5, std::sqrt(0.5 * 2.0)},
        {"an exponential ramp reaches its end", rampThenSet(), 3.0, 2.0},
        {"after the last point the value holds", rampThenSet(), 9.0, 2.0},
        {"kick peaks 6 ms after its start", kickEnvelope(0.78), 0.006, 0.78},
        {"kick is silent at 0.33 s", kickEnvelope(0.78), 0.33, 0.0001},
        {"kick halfway down, geometrically", kickEnvelope(0.78), 0.168, std::sqrt(0.78 * 0.0001)},
        {"exponential to zero cannot ramp: it holds",
         [] {
             Automation a = startAt(0.5);
             exponentialTo(a, 1.0, 0.0);
             return a;
         }(),
         0.5, 0.5},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(valueAt(c.a, c.t), c.want, 1e-9 + 1e-6 * std::fabs(c.want)) << c.what;
    }
}

TEST(Automation, RenderedSamplesMatchPointValues) {
    // Rendering steps the curves sample by sample; it must not drift from the closed forms,
    // including across points and when the run starts mid-curve.
    for (const Automation& a : {rampThenSet(), kickEnvelope(0.9)}) {
        for (long first : {0L, 12345L}) {
            const int n = 3 * kRate;
            std::vector<float> out(n);
            renderAutomation(a, kRate, first, n, out.data());
            for (int i = 0; i < n; i += 97) {
                const double t = double(first + i) / kRate;
                ASSERT_NEAR(out[i], valueAt(a, t), 1e-4 * std::fabs(valueAt(a, t)) + 1e-6)
                    << "sample " << i << " from " << first;
            }
        }
    }
}

} // namespace
} // namespace foundry::dsp
