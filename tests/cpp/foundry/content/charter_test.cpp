// The charter on made-up songs, before any real music exists.
#include "chart_checks.hpp"
#include "charts/chart_book.hpp"
#include "charts/chart_shape.hpp"
#include "charts/strain.hpp"
#include "plan/plan.hpp"
#include "synthetic_score.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace foundry {
namespace {

const SongPlan& planOf(const std::string& id) {
    for (const SongPlan& p : songPlans()) {
        if (p.id == id) {
            return p;
        }
    }
    throw std::runtime_error("no plan " + id);
}

// One song's charts, levelled as if it were its pack's only song.
ChartSet chartsOf(const Score& score, const SongPlan& plan) {
    return makeAllCharts({plan}, {score}, 1).front();
}

struct Case {
    const char* song;
    double bpm;
    double seconds;
};

// One song with an expert chart from each pack, at different tempi and lengths.
class CharterOnSynthetic : public ::testing::TestWithParam<Case> {};

TEST_P(CharterOnSynthetic, EveryChartKeepsItsPacksShape) {
    const Case c = GetParam();
    const SongPlan& plan = planOf(c.song);
    const Score score = test::syntheticScore(c.bpm, c.seconds, 7);
    std::set<int> onsets;
    std::map<int, double> longest; // ms -> longest held tonal event starting there
    for (const Event& e : score.events) {
        const int ms = static_cast<int>(std::lround(e.t * 1000));
        onsets.insert(ms);
        if (e.voice == Voice::Pad || e.voice == Voice::Lead) {
            longest[ms] = std::max(longest[ms], e.dur);
        }
    }
    const ChartSet set = chartsOf(score, plan);
    ASSERT_EQ(set.charts.size(), 4u);
    for (int d = 0; d < 4; ++d) {
        const Chart& chart = set.charts[d];
        const DiffShape& shape = diffShape(plan.pack, d);
        SCOPED_TRACE(chart.diff);
        EXPECT_EQ(chart.diff, kDiffKeys[d]);
        EXPECT_EQ(test::chartFaults(chart.notes, score.dur, shape.jackMs),
                  std::vector<std::string>{});
        const test::ChartStats stats = test::chartStats(chart.notes);
        EXPECT_GE(stats.entries, shape.entries.lo);
        EXPECT_LE(stats.entries, shape.entries.hi);
        EXPECT_GE(stats.holds, shape.holds.lo);
        EXPECT_LE(stats.holds, shape.holds.hi);
        EXPECT_EQ(stats.maxChord, shape.maxChord);
        EXPECT_GE(chart.level, shape.level.lo);
        EXPECT_LE(chart.level, shape.level.hi);
        for (const ChartNote& n : chart.notes) {
            const int ms = static_cast<int>(std::lround(n.t * 1000));
            EXPECT_TRUE(onsets.contains(ms)) << "no event at " << n.t;
            if (n.hold > 0) {
                EXPECT_LE(n.hold, longest[ms] + 1e-9) << "hold at " << n.t << " outlasts its sound";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Packs, CharterOnSynthetic,
                         ::testing::Values(Case{"credits", 150, 120}, Case{"exo", 185, 95},
                                           Case{"pulse", 128, 145}),
                         [](const auto& info) { return std::string(info.param.song); });

TEST(Charter, SameScoreGivesTheSameCharts) {
    const Score score = test::syntheticScore(170, 100, 3);
    const ChartSet a = chartsOf(score, planOf("hate"));
    const ChartSet b = chartsOf(score, planOf("hate"));
    ASSERT_EQ(a.charts.size(), b.charts.size());
    for (std::size_t c = 0; c < a.charts.size(); ++c) {
        ASSERT_EQ(a.charts[c].notes.size(), b.charts[c].notes.size());
        for (std::size_t i = 0; i < a.charts[c].notes.size(); ++i) {
            EXPECT_EQ(a.charts[c].notes[i].t, b.charts[c].notes[i].t);
            EXPECT_EQ(a.charts[c].notes[i].lane, b.charts[c].notes[i].lane);
            EXPECT_EQ(a.charts[c].notes[i].hold, b.charts[c].notes[i].hold);
        }
        EXPECT_EQ(a.charts[c].level, b.charts[c].level);
    }
}

// Each harder difficulty of a song is the harder chart to play.
TEST(Charter, DifficultiesRiseInRating) {
    const ChartSet set = chartsOf(test::syntheticScore(160, 120, 5), planOf("ds"));
    ASSERT_EQ(set.charts.size(), 4u);
    for (std::size_t d = 1; d < set.charts.size(); ++d) {
        EXPECT_GT(set.charts[d].rating, set.charts[d - 1].rating) << set.charts[d].diff;
        EXPECT_EQ(set.charts[d].rating, strainFigures(set.charts[d].notes).rating);
    }
}

// A chart of single notes in one lane, `rate` a second for 20 s: its busier hand's density.
std::vector<ChartNote> oneHand(double rate) {
    std::vector<ChartNote> notes;
    for (int i = 0; i < static_cast<int>(20 * rate); ++i) {
        notes.push_back({1.0 + i / rate, 0, 0});
    }
    return notes;
}

// Levels within a pack and difficulty rise with the rating from the range's low end to its
// high end. Charts without notes give the busier hand nothing to rank, so the levels are the
// linear ones, and equal ratings, or fewer charts than levels, leave them so too; a lone chart
// takes the low end. Where the busier hands step, the levels step with them: the linear map
// would put the second chart beside the third, whose hand is twice as busy.
TEST(Charter, LevelsFollowRatingsAcrossTheRange) {
    struct Case {
        int pack;
        std::vector<double> ratings; // hard charts of the pack's first songs
        std::vector<int> levels;
        std::vector<double> hands{}; // the charts' busier hands, notes a second; none: no notes
    };
    const std::vector<Case> cases{
        {1, {7.0, 9.0, 8.0, 8.5, 7.4}, {9, 12, 11, 11, 10}},
        {1, {6.0, 6.0, 7.0}, {9, 9, 12}},
        {0, {5.5}, {10}},
        {0, {1.0, 2.0, 2.2, 4.0}, {10, 10, 11, 12}, {1, 1, 2, 2}},
    };
    for (const Case& c : cases) {
        std::vector<SongPlan> plans;
        std::vector<ChartSet> sets;
        for (const SongPlan& p : songPlans()) {
            if (p.pack == c.pack && plans.size() < c.ratings.size()) {
                plans.push_back(p);
                ChartSet set;
                const std::size_t k = plans.size() - 1;
                for (int d = 0; d < 3; ++d) {
                    set.charts.push_back(Chart{
                        std::string(kDiffKeys[d]),
                        d == 2 && !c.hands.empty() ? oneHand(c.hands[k]) : std::vector<ChartNote>{},
                        d == 2 ? c.ratings[k] : 1.0 + d});
                }
                sets.push_back(set);
            }
        }
        assignLevels(plans, sets);
        std::vector<int> levels;
        for (const ChartSet& set : sets) {
            levels.push_back(set.charts[2].level);
        }
        EXPECT_EQ(levels, c.levels) << "pack " << c.pack;
    }
}

TEST(Charter, SilentScoreGivesEmptyCharts) {
    Score silent;
    silent.dur = 60;
    for (const Chart& c : chartsOf(silent, planOf("adofai")).charts) {
        EXPECT_TRUE(c.notes.empty());
    }
}

} // namespace
} // namespace foundry
