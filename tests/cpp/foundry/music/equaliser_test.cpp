// The mix equaliser's bands at the frequencies that define them, a dynamic bell that follows its
// gains, and the tone measures on signals whose answers are known.
#include "dsp/equaliser.hpp"
#include "dsp/oscillator.hpp"
#include "dsp/rate.hpp"
#include "dsp/tonal_profile.hpp"
#include "signal_level.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace foundry::dsp {
namespace {

TEST(Equaliser, BandsHaveTheirGainWhereTheyAreDefined) {
    struct Case {
        Biquad band;
        double hz, db;
    };
    const std::vector<Case> cases = {
        {peaking(3000, -6, 1.41), 3000, -6}, // a bell's whole gain at its centre
        {peaking(3000, -6, 1.41), 200, 0},   // nothing far from it
        {peaking(3000, 9, 1.41), 3000, 9},   // lifting as well as cutting
        {highShelf(4000, 8), 4000, 4},       // half a shelf's gain at its corner
        {highShelf(4000, 8), 15000, 8},      // all of it far above
        {highShelf(4000, -8), 100, 0},       // none far below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        EXPECT_NEAR(gainAt(c.band, c.hz), c.db, 0.15);
    }
}

Stereo sine(double hz, double seconds) {
    const std::size_t n = std::size_t(seconds * kRate);
    Stereo x = silence(n);
    for (std::size_t i = 0; i < n; ++i) {
        x.l[i] = x.r[i] = 0.5f * float(std::sin(2 * kPi * hz * double(i) / kRate));
    }
    return x;
}

using test::rmsDb;

// The signal through a chain is what gainAt promises, and a dynamic bell cuts only where its
// gains say: 0 dB over the first second, -10 dB from the third on.
TEST(Equaliser, SignalsGetTheGainsPromised) {
    Stereo x = sine(3000, 1);
    const double before = rmsDb(x.l, 4410, x.l.size());
    equalise(x, {peaking(3000, -6, 1.41)});
    EXPECT_NEAR(rmsDb(x.l, 4410, x.l.size()) - before, -6, 0.1);

    Stereo y = sine(3000, 4);
    const double level = rmsDb(y.l, 0, y.l.size());
    const std::size_t second = kRate;
    dynamicBell(y, 3000, 1.0, {0, 0, -10, -10}, second);
    EXPECT_NEAR(rmsDb(y.l, second / 10, second / 2), level, 0.1);
    EXPECT_NEAR(rmsDb(y.r, 3 * second, 4 * second), level - 10, 0.1);
}

TEST(TonalProfile, TonalFiguresOfKnownSignals) {
    // A-weighting: 0 dB at 1 kHz, its standard values elsewhere.
    EXPECT_NEAR(10 * std::log10(aWeighting(1000)), 0, 0.01);
    EXPECT_NEAR(10 * std::log10(aWeighting(100)), -19.1, 0.1);
    EXPECT_NEAR(10 * std::log10(aWeighting(10000)), -2.5, 0.1);

    // Equal sines at 1 and 3 kHz: half the power in 2-4 kHz (-3 dB), and in the loudest frames
    // the share as heard, the 3 kHz sine 1.2 dB louder than the 1 kHz one.
    Stereo x = sine(1000, 2);
    const Stereo high = sine(3000, 2);
    for (std::size_t i = 0; i < x.l.size(); ++i) {
        x.l[i] += high.l[i];
        x.r[i] = x.l[i];
    }
    const TonalProfile p = tonalProfile(x);
    EXPECT_NEAR(bandLevel(p.longTerm, 2000, 4000), -3.01, 0.05);
    const double heard = aWeighting(3000) / (aWeighting(3000) + aWeighting(1000));
    EXPECT_NEAR(bandShare(p.loudest, 2000, 5000), heard, 0.01);
    EXPECT_LT(sideToMid(x), -100); // mono

    // The right side at half the left: the side is a third of the mid.
    for (std::size_t i = 0; i < x.l.size(); ++i) {
        x.r[i] = 0.5f * x.l[i];
    }
    EXPECT_NEAR(sideToMid(x), 20 * std::log10(0.25 / 0.75), 0.01);
}

} // namespace
} // namespace foundry::dsp
