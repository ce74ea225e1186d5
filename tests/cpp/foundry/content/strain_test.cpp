// The difficulty model on small hand-made charts: what it charges for and what it does not.
#include "charts/strain.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace foundry {
namespace {

// `count` moments `gap` s apart from 1 s on, cycling through `lanes`; `chord` notes a moment.
std::vector<ChartNote> stream(double gap, int count, std::vector<int> lanes, int chord = 1,
                              double hold = 0) {
    std::vector<ChartNote> notes;
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < chord; ++k) {
            notes.push_back({1.0 + i * gap, lanes[(i + k) % lanes.size()], 0});
        }
    }
    if (hold > 0) {
        notes.insert(notes.begin(), ChartNote{1.0, 3, hold});
    }
    return notes;
}

// Two notes a second, hands alternating, no finger asked twice within 0.3 s: each note costs
// one, each hand presses once a second, and its curve is a saw tooth whose top, with 1.5 s of
// memory, is (1 / 1.5) / (1 - e^(-1 / 1.5)). The curve is twice the busier hand's, so a stream
// shared evenly between the hands keeps its notes-per-second scale; the rating is half its top
// and half twice the busier hand's one note a second.
const double kSteadyTop = 2 * (1 / 1.5) / (1 - std::exp(-1.0 / 1.5));
const double kSteadyRating = 0.5 * kSteadyTop + 0.5 * 2 * 1.0;

TEST(Strain, AnEasyStreamRatesAtTheTopOfItsSawTooth) {
    const StrainFigures f = strainFigures(stream(0.5, 120, {0, 2, 1, 3}));
    EXPECT_NEAR(f.rating, kSteadyRating, 0.01);
    EXPECT_NEAR(f.peak, kSteadyTop, 0.01);
    EXPECT_NEAR(f.meanDensity, 2.0, 0.02);
    EXPECT_NEAR(f.peakDensity, 2.0, 0.01);
}

// Pairs of charts with the same notes per second: the first is the harder one to play.
TEST(Strain, ChargesForWhatStrainsTheHands) {
    struct Case {
        std::string what;
        std::vector<ChartNote> harder, easier;
    };
    const std::vector<Case> cases{
        {"a jack against alternating hands", stream(0.2, 200, {1}), stream(0.2, 200, {0, 2, 1, 3})},
        {"one hand against two", stream(0.2, 200, {0, 1}), stream(0.2, 200, {0, 2})},
        {"one hand taking three notes in four, never fast, against hands taking turns",
         stream(0.4, 200, {0, 1, 0, 2}), stream(0.4, 200, {0, 2, 1, 3})},
        {"single notes against pairs", stream(0.25, 200, {0, 2, 1, 3}),
         stream(0.5, 100, {0, 2, 1, 3}, 2)},
        {"tapping while a lane is held", stream(0.4, 20, {0, 1, 2}, 1, 9.0),
         [] {
             auto n = stream(0.4, 20, {0, 1, 2});
             n.insert(n.begin(), ChartNote{1.0, 3, 0});
             return n;
         }()},
    };
    for (const Case& c : cases) {
        EXPECT_GT(strainFigures(c.harder).rating, strainFigures(c.easier).rating) << c.what;
    }
}

TEST(Strain, TheRatingIsAHighPercentileAndThePeakTheMaximum) {
    // A short burst within a long easy chart moves the peak far more than the rating.
    std::vector<ChartNote> notes = stream(0.5, 600, {0, 2, 1, 3});
    for (int i = 0; i < 16; ++i) {
        notes.push_back({150.01 + i * 0.1, i % 2 == 0 ? 0 : 3, 0});
    }
    std::sort(notes.begin(), notes.end(),
              [](const ChartNote& a, const ChartNote& b) { return a.t < b.t; });
    const StrainFigures f = strainFigures(notes);
    EXPECT_NEAR(f.rating, kSteadyRating, 0.05);
    EXPECT_GT(f.peak, 2 * kSteadyTop);
    EXPECT_NEAR(f.peakDensity, (4 + 16) / 2.0, 1.0);
}

// Four notes a second: all on one hand, or shared between the two.
TEST(Strain, TheBusierHandsDensityCountsOneHandsNotes) {
    EXPECT_NEAR(busierHandDensity(stream(0.25, 200, {0, 1})), 4.0, 0.01);
    EXPECT_NEAR(busierHandDensity(stream(0.25, 200, {0, 2})), 2.0, 0.01);
    EXPECT_EQ(busierHandDensity({}), 0);
}

TEST(Strain, NoNotesNoStrain) {
    const StrainFigures f = strainFigures({});
    EXPECT_EQ(f.rating, 0);
    EXPECT_EQ(f.peak, 0);
    EXPECT_EQ(f.meanDensity, 0);
}

} // namespace
} // namespace foundry
