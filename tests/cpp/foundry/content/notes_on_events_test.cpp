// Every generated chart note sits on something the song sounds, and the catalogue's timing
// fields are the composed score's; only its length is the rendered file's, cut after the
// music's tail. The scores are composed again (composing is deterministic).
#include "chart_checks.hpp"
#include "gen_dir.hpp"
#include "music/song.hpp"
#include "plan/plan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace foundry {
namespace {

bool sustained(Voice v) {
    return v == Voice::Pad || v == Voice::Chord || v == Voice::Lead || v == Voice::Counter ||
           v == Voice::Piano;
}

TEST(GeneratedCharts, EveryNoteLandsOnASoundedEvent) {
    const std::map<std::string, test::Json> entries = test::catalogEntries();
    for (const SongPlan& plan : songPlans()) {
        SCOPED_TRACE(plan.id);
        const Score score = composeSong(plan).score;
        const test::Json& entry = entries.at(plan.id);
        EXPECT_NEAR(entry["bpm"].number, score.bpm, 0.0005);
        EXPECT_NEAR(entry["beatOff"].number, score.beatOff, 0.00005);
        double lastEnd = 0;
        for (const Event& e : score.events) {
            lastEnd = std::max(lastEnd, e.t + e.dur);
        }
        EXPECT_LE(entry["dur"].number, score.dur);
        EXPECT_GE(entry["dur"].number, lastEnd + 0.499);
        // For each millisecond: the longest sustained sound starting there, or 0 for a hit.
        std::map<int, double> sounded;
        for (const Event& e : score.events) {
            const int ms = static_cast<int>(std::lround(e.t * 1000));
            double& longest = sounded[ms];
            longest = std::max(longest, sustained(e.voice) ? e.dur : 0.0);
        }
        const test::Json chart = test::genJson("charts/" + plan.block + ".json");
        std::vector<std::string> faults;
        for (const auto& [diff, list] : chart.fields) {
            for (const ChartNote& n : test::notesFromJson(list, faults)) {
                const auto at = sounded.find(static_cast<int>(std::lround(n.t * 1000)));
                if (at == sounded.end()) {
                    ADD_FAILURE() << diff << " note at " << n.t << " has no event";
                } else if (n.hold > at->second + 0.001) {
                    ADD_FAILURE() << diff << " hold at " << n.t << " outlasts its sound";
                }
            }
        }
        EXPECT_EQ(faults, std::vector<std::string>{});
    }
}

} // namespace
} // namespace foundry
