// The tone balance's corrections on signals whose spectra are known: a mix outside the windows
// is moved into them and then left alone, harsh loud moments are cut while quiet ones are
// not, and a narrow image is widened to the aim.
#include "dsp/equaliser.hpp"
#include "dsp/filter.hpp"
#include "dsp/oscillator.hpp"
#include "dsp/rate.hpp"
#include "dsp/tonal_profile.hpp"
#include "render/tone_balance.hpp"
#include "signal_level.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace foundry {
namespace {

// Independent white noise on each side at `level`, for `seconds`.
dsp::Stereo noise(double seconds, float level) {
    dsp::Stereo x = dsp::silence(std::size_t(seconds * dsp::kRate));
    dsp::Noise nz;
    for (std::size_t i = 0; i < x.l.size(); ++i) {
        x.l[i] = level * dsp::step(nz);
        x.r[i] = level * dsp::step(nz);
    }
    return x;
}

using test::rmsDb;

// White noise softened by a one-pole low-pass at 1.5 kHz is still too bright at 2-4 and 4-8 kHz:
// the correction brings both into their windows, and the corrected noise needs nothing more.
// (Harshness is left out here: as heard, such noise is mostly 2-5 kHz.)
TEST(ToneBalance, MovesABrightMixIntoTheWindowsAndThenLeavesItAlone) {
    ToneAims aims;
    aims.harshShare = 1;
    dsp::Stereo x = noise(6, 0.1f);
    dsp::OnePole l{0, dsp::onePoleCoef(1500)}, r = l;
    for (std::size_t i = 0; i < x.l.size(); ++i) {
        x.l[i] = dsp::step(l, x.l[i]);
        x.r[i] = dsp::step(r, x.r[i]);
    }
    const dsp::TonalProfile before = dsp::tonalProfile(x);
    ASSERT_GT(dsp::bandLevel(before.longTerm, 2000, 4000), aims.presence + aims.window + 1);
    ASSERT_GT(dsp::bandLevel(before.longTerm, 4000, 8000), aims.brilliance + aims.window + 1);
    const ToneCorrection c = toneCorrection(before, aims);
    dsp::equalise(x, c.chain());
    const dsp::TonalProfile after = dsp::tonalProfile(x);
    for (const auto& [lo, hi, centre] :
         {std::tuple{2000, 4000, aims.presence}, std::tuple{4000, 8000, aims.brilliance}}) {
        SCOPED_TRACE(lo);
        EXPECT_LE(dsp::bandLevel(after.longTerm, lo, hi), centre + aims.window + 0.1);
        EXPECT_GE(dsp::bandLevel(after.longTerm, lo, hi), centre - aims.window - 0.1);
    }
    EXPECT_LT(toneCorrection(after, aims).largest(), 0.2);
}

// A quiet mellow noise, then the same with a loud 3 kHz band on top: the loud half is cut, measured
// again and cut again as the mix does, until its loudest frames hold the aimed share; the quiet
// half is not touched.
TEST(ToneBalance, CutsHarshLoudMomentsOnly) {
    const ToneAims aims;
    dsp::Stereo x = noise(12, 0.02f);
    dsp::OnePole soft{0, dsp::onePoleCoef(500)}, softR = soft; // a mellow bed
    for (std::size_t i = 0; i < x.l.size(); ++i) {
        x.l[i] = dsp::step(soft, x.l[i]);
        x.r[i] = dsp::step(softR, x.r[i]);
    }
    dsp::Svf l, r;
    dsp::tune(l, 3000, 2);
    dsp::tune(r, 3000, 2);
    const dsp::Stereo band = noise(12, 0.06f);
    const std::size_t half = x.l.size() / 2;
    for (std::size_t i = half; i < x.l.size(); ++i) {
        x.l[i] += dsp::step(l, dsp::FilterMode::Bandpass, band.l[i]);
        x.r[i] += dsp::step(r, dsp::FilterMode::Bandpass, band.r[i]);
    }
    const double quiet = rmsDb(x.l, 0, half / 2);
    ASSERT_GT(dsp::bandShare(dsp::tonalProfile(x).loudest, 2000, 5000), 0.5);
    int cuts = 0;
    while (cuts < 3 && tameHarshness(x, dsp::tonalProfile(x), aims)) {
        ++cuts;
    }
    EXPECT_GE(cuts, 1);
    EXPECT_LT(dsp::bandShare(dsp::tonalProfile(x).loudest, 2000, 5000), aims.harshShare + 0.02);
    EXPECT_NEAR(rmsDb(x.l, 0, half / 2), quiet, 0.01);
}

TEST(ToneBalance, WidensANarrowImageToTheAimAndNoFurther) {
    struct Case {
        float sideShare; // the side's amplitude against the mid's
        float gain;
    };
    const std::vector<Case> cases = {
        {1.0f, 1.0f},   // as wide as it is deep: nothing
        {0.2f, 1.496f}, // -14 dB: lifted 3.5 dB to -10.5
        {0.02f, 2.5f},  // -34 dB: as far as the side may go
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sideShare);
        dsp::Stereo x = noise(2, 0.1f);
        for (std::size_t i = 0; i < x.l.size(); ++i) {
            const float mid = x.l[i], side = c.sideShare * x.r[i];
            x.l[i] = mid + side;
            x.r[i] = mid - side;
        }
        EXPECT_NEAR(sideGainFor(x), c.gain, 0.02);
    }
}

} // namespace
} // namespace foundry
