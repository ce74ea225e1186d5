// Every generated chart block checked against its pack's shape, as one table.
#include "chart_checks.hpp"
#include "charts/chart_figures.hpp"
#include "charts/chart_shape.hpp"
#include "charts/onsets.hpp"
#include "charts/strain.hpp"
#include "gen_dir.hpp"
#include "music/song.hpp"
#include "plan/plan.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace foundry {
namespace {

using test::Json;

struct Loaded {
    const SongPlan* plan = nullptr;
    double dur = 0;
    std::map<std::string, int> lv;
    std::vector<std::string> keys;              // chart object keys in written order
    std::vector<std::vector<ChartNote>> charts; // by position in keys
    std::vector<std::string> faults;
};

const std::vector<Loaded>& loaded() {
    static const std::vector<Loaded> all = [] {
        std::vector<Loaded> out;
        const std::map<std::string, Json> entries = test::catalogEntries();
        for (const SongPlan& plan : songPlans()) {
            const Json& e = entries.at(plan.id);
            Loaded l;
            l.plan = &plan;
            l.dur = e["dur"].number;
            for (const auto& [k, v] : e["lv"].fields) {
                l.lv[k] = static_cast<int>(v.number);
            }
            const Json chart = test::genJson("charts/" + plan.block + ".json");
            for (const auto& [k, list] : chart.fields) {
                l.keys.push_back(k);
                l.charts.push_back(test::notesFromJson(list, l.faults));
            }
            out.push_back(std::move(l));
        }
        return out;
    }();
    return all;
}

int diffIndex(const std::string& key) {
    for (int d = 0; d < 4; ++d) {
        if (kDiffKeys[d] == key) {
            return d;
        }
    }
    return -1;
}

TEST(GeneratedCharts, EveryChartKeepsItsPacksShape) {
    for (const Loaded& l : loaded()) {
        SCOPED_TRACE(l.plan->id);
        EXPECT_EQ(l.faults, std::vector<std::string>{});
        std::vector<std::string> want{"easy", "normal", "hard"};
        if (l.plan->expert) {
            want.push_back("expert");
        }
        ASSERT_EQ(l.keys, want);
        std::vector<std::string> lvKeys;
        for (const auto& [k, v] : l.lv) {
            lvKeys.push_back(k);
        }
        EXPECT_EQ(std::set<std::string>(lvKeys.begin(), lvKeys.end()),
                  std::set<std::string>(want.begin(), want.end()));
        for (std::size_t c = 0; c < l.keys.size(); ++c) {
            SCOPED_TRACE(l.keys[c]);
            const DiffShape& shape = diffShape(l.plan->pack, diffIndex(l.keys[c]));
            const std::vector<ChartNote>& notes = l.charts[c];
            EXPECT_EQ(test::chartFaults(notes, l.dur, shape.jackMs), std::vector<std::string>{});
            const test::ChartStats s = test::chartStats(notes);
            EXPECT_GE(s.entries, shape.entries.lo);
            EXPECT_LE(s.entries, shape.entries.hi);
            EXPECT_GE(s.holds, shape.holds.lo);
            EXPECT_LE(s.holds, shape.holds.hi);
            EXPECT_EQ(s.maxChord, shape.maxChord);
            const int level = l.lv.at(l.keys[c]);
            EXPECT_GE(level, shape.level.lo);
            EXPECT_LE(level, shape.level.hi);
        }
    }
}

TEST(GeneratedCharts, ExpertChartsBelongToExactlyTheListedSongs) {
    std::set<std::string> experts;
    for (const Loaded& l : loaded()) {
        if (l.keys.size() == 4) {
            experts.insert(l.plan->id);
        }
    }
    EXPECT_EQ(experts, (std::set<std::string>{"credits", "ds", "hate", "etc", "exo", "ame", "pet",
                                              "msg", "happy", "dest321", "distfate", "rrharil",
                                              "igallta", "spasm", "leave", "pulse", "thanks"}));
}

TEST(GeneratedCharts, LevelOrdersOfTheSmallAndLargePacks) {
    std::map<std::string, int> hard7;
    std::vector<int> expert37;
    for (const Loaded& l : loaded()) {
        if (l.plan->pack == 2) {
            hard7[l.plan->id] = l.lv.at("hard");
        }
        if (l.plan->pack == 1 && l.lv.contains("expert")) {
            expert37.push_back(l.lv.at("expert"));
        }
    }
    EXPECT_EQ(hard7, (std::map<std::string, int>{{"loveletter", 9},
                                                 {"thanks", 9},
                                                 {"adofai", 10},
                                                 {"offbeats", 10},
                                                 {"midnight", 10},
                                                 {"pulse", 11},
                                                 {"windup", 11}}));
    ASSERT_EQ(expert37.size(), 14u);
    EXPECT_EQ(*std::min_element(expert37.begin(), expert37.end()), 13);
    EXPECT_EQ(*std::max_element(expert37.begin(), expert37.end()), 16);
}

// A pack's badges run over its whole level range for each difficulty, not a corner of it.
TEST(GeneratedCharts, EachPackReachesBothEndsOfItsLevelRanges) {
    std::map<std::pair<int, int>, std::set<int>> levels; // (pack, diff) -> levels written
    for (const Loaded& l : loaded()) {
        for (const auto& [key, level] : l.lv) {
            levels[{l.plan->pack, diffIndex(key)}].insert(level);
        }
    }
    for (const auto& [at, seen] : levels) {
        const DiffShape& shape = diffShape(at.first, at.second);
        SCOPED_TRACE("pack " + std::to_string(at.first) + " " + std::string(kDiffKeys[at.second]));
        EXPECT_EQ(*seen.begin(), shape.level.lo);
        EXPECT_EQ(*seen.rbegin(), shape.level.hi);
    }
    EXPECT_EQ(levels.size(), 12u);
}

// The catalogue's extremes: the smallest chart and the largest ones.
TEST(GeneratedCharts, TellingChartsHaveTheirSizes) {
    struct Row {
        std::string id, diff;
        int entries, holds;
    };
    const std::vector<Row> rows{{"thanks", "easy", 96, -1},
                                {"cereris", "hard", 958, 18},
                                {"exo", "expert", 1206, 18},
                                {"credits", "expert", 740, 0}};
    int smallest = 1 << 30;
    int largest = 0;
    for (const Loaded& l : loaded()) {
        for (std::size_t c = 0; c < l.keys.size(); ++c) {
            const test::ChartStats s = test::chartStats(l.charts[c]);
            smallest = std::min(smallest, s.entries);
            largest = std::max(largest, s.entries);
            for (const Row& r : rows) {
                if (r.id == l.plan->id && r.diff == l.keys[c]) {
                    EXPECT_EQ(s.entries, r.entries) << r.id << " " << r.diff;
                    if (r.holds >= 0) {
                        EXPECT_EQ(s.holds, r.holds) << r.id << " " << r.diff;
                    }
                }
            }
        }
    }
    EXPECT_EQ(smallest, 96);
    EXPECT_EQ(largest, 1206);
}

// The difficulty model's promises, over every chart: within a song each harder difficulty is
// rated higher; within a pack a higher level is never a lower rating, whatever the difficulty;
// and levels follow ratings closely within each pack and difficulty.
TEST(GeneratedCharts, RatingsOrderDifficultiesAndLevels) {
    struct Rated {
        std::string id, diff;
        int pack, level;
        double rating;
    };
    std::vector<Rated> all;
    for (const Loaded& l : loaded()) {
        double below = -1;
        for (std::size_t c = 0; c < l.keys.size(); ++c) {
            const double rating = strainFigures(l.charts[c]).rating;
            EXPECT_GT(rating, below) << l.plan->id << " " << l.keys[c];
            below = rating;
            all.push_back({l.plan->id, l.keys[c], l.plan->pack, l.lv.at(l.keys[c]), rating});
        }
    }
    std::map<std::pair<int, std::string>, std::pair<std::vector<double>, std::vector<double>>>
        groups;
    for (const Rated& a : all) {
        for (const Rated& b : all) {
            if (a.pack == b.pack && a.level > b.level) {
                EXPECT_GE(a.rating, b.rating)
                    << a.id << " " << a.diff << " lv " << a.level << " is easier than " << b.id
                    << " " << b.diff << " lv " << b.level;
            }
        }
        auto& [levels, ratings] = groups[{a.pack, a.diff}];
        levels.push_back(a.level);
        ratings.push_back(a.rating);
    }
    for (const auto& [at, g] : groups) {
        if (g.first.size() >= 3) {
            EXPECT_GE(correlation(g.first, g.second), 0.8)
                << "pack " << at.first << " " << at.second;
        }
    }
}

// What a player reads off the badges: within a song each harder difficulty has a higher level,
// and within a pack and difficulty the levels rank the charts as both their ratings and their
// busier hands' densities do (Spearman's, ties sharing their mean rank). Where the range has
// two levels, or the group two charts, the figure says only where one step falls; there no
// chart may be rated lower or be lighter for the busier hand than one a level below it.
TEST(GeneratedCharts, LevelsRiseWithinEachSongAndRankEachPack) {
    struct Figure {
        std::string name;
        double (*of)(const std::vector<ChartNote>&);
    };
    const std::vector<Figure> figures{
        {"rating", [](const std::vector<ChartNote>& n) { return strainFigures(n).rating; }},
        {"busier hand", busierHandDensity},
    };
    struct Group {
        std::vector<double> levels;
        std::vector<std::vector<double>> values; // per figure
        std::vector<std::string> ids;
    };
    std::map<std::pair<int, int>, Group> groups;
    for (const Loaded& l : loaded()) {
        int below = 0;
        for (std::size_t c = 0; c < l.keys.size(); ++c) {
            const int level = l.lv.at(l.keys[c]);
            EXPECT_GT(level, below) << l.plan->id << " " << l.keys[c];
            below = level;
            Group& g = groups[{l.plan->pack, diffIndex(l.keys[c])}];
            g.levels.push_back(level);
            g.ids.push_back(l.plan->id);
            g.values.resize(figures.size());
            for (std::size_t f = 0; f < figures.size(); ++f) {
                g.values[f].push_back(figures[f].of(l.charts[c]));
            }
        }
    }
    for (const auto& [at, g] : groups) {
        const Range range = diffShape(at.first, at.second).level;
        const bool ranked = g.levels.size() >= 3 && range.hi - range.lo >= 2;
        for (std::size_t f = 0; f < figures.size(); ++f) {
            SCOPED_TRACE("pack " + std::to_string(at.first) + " " +
                         std::string(kDiffKeys[at.second]) + ", " + figures[f].name);
            if (ranked) {
                EXPECT_GE(rankCorrelation(g.levels, g.values[f]), 0.8);
                continue;
            }
            for (std::size_t a = 0; a < g.levels.size(); ++a) {
                for (std::size_t b = 0; b < g.levels.size(); ++b) {
                    if (g.levels[a] > g.levels[b]) {
                        EXPECT_GE(g.values[f][a], g.values[f][b])
                            << g.ids[a] << " over " << g.ids[b];
                    }
                }
            }
        }
    }
}

// Every expert is clearly the harder chart of its song: rated at least a fifth higher, and
// more notes a second, more for the busier hand and a denser busiest 2 s than its hard.
TEST(GeneratedCharts, ExpertIsHarderThanHardInEverySong) {
    struct Figure {
        std::string name;
        double (*of)(const std::vector<ChartNote>&);
        double factor; // expert above factor times hard
    };
    const std::vector<Figure> figures{
        {"rating", [](const std::vector<ChartNote>& n) { return strainFigures(n).rating; }, 1.2},
        {"notes per second",
         [](const std::vector<ChartNote>& n) { return strainFigures(n).meanDensity; }, 1.0},
        {"busier hand", busierHandDensity, 1.0},
        {"densest 2 s",
         [](const std::vector<ChartNote>& n) { return strainFigures(n).peakDensity; }, 1.0},
    };
    int experts = 0;
    for (const Loaded& l : loaded()) {
        if (l.keys.size() < 4) {
            continue;
        }
        ++experts;
        for (const Figure& f : figures) {
            EXPECT_GT(f.of(l.charts[3]), f.factor * f.of(l.charts[2]))
                << l.plan->id << " " << f.name;
        }
    }
    EXPECT_EQ(experts, 17);
}

// Where the music runs in sixteenths, the expert plays them: in the bars that hold a run of
// the music (two audible onsets a playable sixteenth apart), at least a fifth of the chart's
// gaps are sixteenths or shorter. A song with fewer than 16 such gaps is not counted.
TEST(GeneratedCharts, ExpertsStreamWhereTheMusicRunsInSixteenths) {
    int counted = 0;
    for (const Loaded& l : loaded()) {
        if (l.keys.size() < 4) {
            continue;
        }
        const Score score = composeSong(*l.plan).score;
        const std::vector<Onset> onsets =
            collectOnsets(score, 0, static_cast<int>(std::lround(score.dur * 1000)));
        const RunFigures runs = runFigures(l.charts[3], onsets, score.bpm, score.beatOff);
        if (runs.gaps >= 16) {
            ++counted;
            EXPECT_GE(runs.sixteenthShare, 0.2) << l.plan->id << " over " << runs.gaps << " gaps";
        }
    }
    // Most experts' music runs in sixteenths somewhere.
    EXPECT_GE(counted, 12);
}

// Hard and expert get hard from note rate, chords being accents: per difficulty, the most
// entries per charted time (at every size, the least its pack allows too: a song too sparse
// for its pack's least chart is mended in its music, not in its chart), and the most four-note
// chords per charted time and in a row.
TEST(GeneratedCharts, HardAndExpertChordsStayAccents) {
    struct Limit {
        std::string diff;
        double perMoment;
        double quadShare;
        int quadRun;
    };
    const std::vector<Limit> limits{{"hard", 1.4, 0.05, 4}, {"expert", 1.6, 0.05, 4}};
    for (const Loaded& l : loaded()) {
        for (std::size_t c = 0; c < l.keys.size(); ++c) {
            for (const Limit& limit : limits) {
                if (limit.diff != l.keys[c]) {
                    continue;
                }
                SCOPED_TRACE(l.plan->id + " " + l.keys[c]);
                const PatternFigures p = patternFigures(l.charts[c], {}, 120);
                EXPECT_LE(p.notesPerMoment, limit.perMoment + 1e-9);
                EXPECT_LE(p.quadShare, limit.quadShare);
                EXPECT_LE(p.longestQuadRun, limit.quadRun);
            }
        }
    }
}

// What a player's hands and ears meet, over every chart: no stretch denser than the cap against
// the mean and no strain peak far above the rating; jacks only in expert, on a repeated sound,
// at most four notes long; notes on weak onsets never in easy and normal, on faint ones never in
// hard and expert; lane movement that does not walk lane by lane for long; holds of several
// lengths; easy and normal charts that are not all quarter notes.
TEST(GeneratedCharts, PatternRulesHoldForEveryChart) {
    std::vector<double> easyEighths;
    for (const Loaded& l : loaded()) {
        const Score score = composeSong(*l.plan).score;
        const std::vector<Onset> onsets =
            collectOnsets(score, 0, static_cast<int>(std::lround(score.dur * 1000)));
        for (std::size_t c = 0; c < l.keys.size(); ++c) {
            SCOPED_TRACE(l.plan->id + " " + l.keys[c]);
            const std::vector<ChartNote>& notes = l.charts[c];
            const StrainFigures s = strainFigures(notes);
            EXPECT_LE(s.peakDensity, kPeakDensityCap * s.meanDensity + 1e-9);
            EXPECT_LE(s.peak, 1.75 * s.rating);
            const PatternFigures p = patternFigures(notes, onsets, score.bpm);
            EXPECT_LE(p.longestSteps, 40);
            if (test::chartStats(notes).holds > 0) {
                EXPECT_GE(p.holdLengths, 2);
                EXPECT_LE(p.commonHoldShare, kMaxCommonHoldShare);
            }
            if (l.keys[c] != "expert") {
                EXPECT_EQ(p.jacks, 0);
            }
            EXPECT_LE(p.longestJack, kMaxJackRun);
            EXPECT_EQ(p.offSoundJacks, 0);
            if (l.keys[c] == "easy" || l.keys[c] == "normal") {
                EXPECT_EQ(p.weakNotes, 0);
                EXPECT_LT(p.quarterShare, 0.95);
                EXPECT_GT(p.restShare, 0);
            } else {
                EXPECT_EQ(p.faintNotes, 0);
            }
            if (l.keys[c] == "easy") {
                easyEighths.push_back(p.eighthShare);
            }
        }
    }
    // Most easy charts take eighth notes somewhere.
    std::sort(easyEighths.begin(), easyEighths.end());
    ASSERT_FALSE(easyEighths.empty());
    EXPECT_GE(easyEighths[easyEighths.size() / 2], 0.05);
}

} // namespace
} // namespace foundry
