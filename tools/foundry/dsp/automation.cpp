#include "dsp/automation.hpp"

#include <cmath>

namespace foundry::dsp {

Automation startAt(double value) {
    Automation a;
    a.initial = value;
    a.points.push_back({0, value, RampKind::Set});
    return a;
}

Automation& set(Automation& a, double t, double v) {
    a.points.push_back({t, v, RampKind::Set});
    return a;
}

Automation& linearTo(Automation& a, double t, double v) {
    a.points.push_back({t, v, RampKind::Linear});
    return a;
}

Automation& exponentialTo(Automation& a, double t, double v) {
    a.points.push_back({t, v, RampKind::Exponential});
    return a;
}

namespace {

// The segment that holds time t: the last point at or before t and the point after it.
struct Segment {
    double t1, v1, t2, v2;
    RampKind kind; // how the value moves from (t1, v1) to (t2, v2); Set means it holds v1
};

Segment segmentAt(const Automation& a, std::size_t next) {
    const double t1 = next == 0 ? 0.0 : a.points[next - 1].t;
    const double v1 = next == 0 ? a.initial : a.points[next - 1].v;
    if (next >= a.points.size()) {
        return {t1, v1, t1, v1, RampKind::Set};
    }
    const auto& p = a.points[next];
    return {t1, v1, p.t, p.v, p.kind};
}

double valueIn(const Segment& s, double t) {
    if (s.kind == RampKind::Set || s.t2 <= s.t1) {
        return s.v1;
    }
    if (s.kind == RampKind::Exponential && s.v1 * s.v2 <= 0) {
        return s.v1; // an exponential ramp cannot cross or touch zero: it holds
    }
    const double x = (t - s.t1) / (s.t2 - s.t1);
    if (s.kind == RampKind::Linear) {
        return s.v1 + (s.v2 - s.v1) * x;
    }
    return s.v1 * std::pow(s.v2 / s.v1, x);
}

} // namespace

double valueAt(const Automation& a, double t) {
    std::size_t next = 0;
    while (next < a.points.size() && a.points[next].t <= t) {
        ++next;
    }
    return valueIn(segmentAt(a, next), t);
}

void renderAutomation(const Automation& a, double rate, long first, int n, float* out) {
    std::size_t next = 0;
    int i = 0;
    while (i < n) {
        const double t = double(first + i) / rate;
        while (next < a.points.size() && a.points[next].t <= t) {
            ++next;
        }
        const Segment s = segmentAt(a, next);
        // Samples up to the next point share one closed form; step it instead of re-solving.
        int end = n;
        if (next < a.points.size()) {
            end = std::min<long>(n, long(std::ceil(s.t2 * rate)) - first);
            end = std::max(end, i + 1);
        }
        double v = valueIn(s, t);
        double step = 0;
        double ratio = 1;
        if (s.kind == RampKind::Linear && s.t2 > s.t1) {
            step = (s.v2 - s.v1) / ((s.t2 - s.t1) * rate);
        } else if (s.kind == RampKind::Exponential && s.t2 > s.t1 && s.v1 * s.v2 > 0) {
            ratio = std::pow(s.v2 / s.v1, 1.0 / ((s.t2 - s.t1) * rate));
        }
        for (; i < end; ++i) {
            out[i] = float(v);
            v = v * ratio + step;
        }
    }
}

} // namespace foundry::dsp
