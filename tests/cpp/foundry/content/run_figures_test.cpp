// Where the music runs in sixteenths, on a small made-up beat: which bars count, and the share
// of a chart's gaps there that are sixteenths.
#include "charts/chart_figures.hpp"
#include "charts/onsets.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace foundry {
namespace {

// 120 bpm, bars of 2 s: eighth-note kicks through three bars; the second bar adds a sixteenth
// after its downbeat (a run), the third a flam 30 ms after its downbeat (too close to play).
Score beat() {
    Score s;
    s.bpm = 120;
    s.dur = 6.5;
    for (int i = 0; i < 24; ++i) {
        s.events.push_back({.t = i * 0.25});
    }
    s.events.push_back({.t = 2.125});
    s.events.push_back({.t = 4.03});
    std::sort(s.events.begin(), s.events.end(),
              [](const Event& a, const Event& b) { return a.t < b.t; });
    return s;
}

// Every onset charted once, as a tap in lane 0.
std::vector<ChartNote> everyOnset(const std::vector<Onset>& onsets) {
    std::vector<ChartNote> notes;
    for (const Onset& o : onsets) {
        notes.push_back({o.ms / 1000.0, 0, 0});
    }
    return notes;
}

TEST(RunFigures, OnlyBarsWithAPlayableSixteenthCount) {
    const Score s = beat();
    const std::vector<Onset> onsets = collectOnsets(s, 0, 6500);
    for (const Onset& o : onsets) {
        EXPECT_EQ(o.run, o.ms == 2000 || o.ms == 2125 || o.ms == 2250) << o.ms;
    }
    // The second bar's nine gaps (to the next bar's downbeat included), two of them sixteenths.
    const RunFigures f = runFigures(everyOnset(onsets), onsets, s.bpm, s.beatOff);
    EXPECT_EQ(f.gaps, 9);
    EXPECT_NEAR(f.sixteenthShare, 2.0 / 9.0, 1e-9);
    // Charted without the run's middle note, the bar has no sixteenth left to play.
    std::vector<ChartNote> skipped = everyOnset(onsets);
    std::erase_if(skipped, [](const ChartNote& n) { return std::lround(n.t * 1000) == 2125; });
    EXPECT_EQ(runFigures(skipped, onsets, s.bpm, s.beatOff).sixteenthShare, 0);
}

} // namespace
} // namespace foundry
