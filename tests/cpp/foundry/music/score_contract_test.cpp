// What every composed song promises the charter and the catalogue.
#include "music/song.hpp"
#include "plan/plan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace foundry {
namespace {

// Composes the songs on the first call and hands the same vector to later ones, so the tests here
// share one composition. Songs stay in the order of songPlans(); the tempo test relies on that to
// match a song with its plan by index.
const std::vector<Song>& allSongs() {
    static const std::vector<Song> songs = [] {
        std::vector<Song> out;
        for (const SongPlan& p : songPlans()) {
            out.push_back(composeSong(p));
        }
        return out;
    }();
    return songs;
}

TEST(ScoreContract, TimingFitsInsideTheFile) {
    for (const Song& song : allSongs()) {
        const Score& s = song.score;
        ASSERT_FALSE(s.events.empty()) << s.id;
        // The first event stands for the earliest one only because the loop below checks that the
        // events are sorted by time.
        EXPECT_GE(s.events.front().t, 0.272) << s.id;
        EXPECT_GE(s.beatOff, 0.272) << s.id;
        EXPECT_GE(s.dur, 90.0) << s.id;
        EXPECT_LE(s.dur, 150.0) << s.id;
        // For example, 100.5 s gives 4,432,050 samples and passes.
        EXPECT_DOUBLE_EQ(s.dur * 44100, std::round(s.dur * 44100)) << s.id << ": not whole samples";
        for (std::size_t i = 0; i < s.events.size(); ++i) {
            const Event& e = s.events[i];
            EXPECT_LE(e.t + e.dur, s.dur - 0.08) << s.id << " event " << i;
            EXPECT_GT(e.dur, 0) << s.id << " event " << i;
            EXPECT_GT(e.vel, 0) << s.id << " event " << i;
            if (i > 0) {
                const Event& p = s.events[i - 1];
                // Tuples compare time first and voice number second. Equal pairs pass, so one
                // voice may start several notes at once, as a chord does.
                EXPECT_LE(std::tuple(p.t, int(p.voice)), std::tuple(e.t, int(e.voice)))
                    << s.id << " events out of order at " << i;
            }
        }
        ASSERT_FALSE(s.sections.empty()) << s.id;
        EXPECT_EQ(s.sections.front().t0, 0.0) << s.id;
        EXPECT_EQ(s.sections.back().t1, s.dur) << s.id;
        for (std::size_t i = 1; i < s.sections.size(); ++i) {
            // Compared exactly: neighbours must carry the same boundary value, and one recomputed
            // with a rounding difference would fail. With the two checks above, the sections cover
            // the song from 0 to its end without gap or overlap.
            EXPECT_EQ(s.sections[i].t0, s.sections[i - 1].t1)
                << s.id << " gap before section " << i;
        }
    }
}

TEST(ScoreContract, EverySongHasAFullArrangementAndForm) {
    for (const Song& song : allSongs()) {
        const Score& s = song.score;
        std::set<Voice> voices;
        for (const Event& e : s.events) {
            voices.insert(e.voice);
        }
        for (Voice v : {Voice::Kick, Voice::Bass, Voice::Lead, Voice::Counter}) {
            EXPECT_TRUE(voices.count(v)) << s.id << " lacks voice " << int(v);
        }
        EXPECT_TRUE(voices.count(Voice::Pad) || voices.count(Voice::Piano)) << s.id;
        std::set<SectionKind> kinds;
        // The bounds start crossed, so energies between 0 and 1 replace both. With no sections the
        // spread stays at -1 and the last check fails.
        float lo = 1, hi = 0;
        for (const Section& sec : s.sections) {
            kinds.insert(sec.kind);
            lo = std::min(lo, sec.energy);
            hi = std::max(hi, sec.energy);
        }
        for (SectionKind k :
             {SectionKind::Intro, SectionKind::Verse, SectionKind::Break, SectionKind::Outro}) {
            EXPECT_TRUE(kinds.count(k)) << s.id << " lacks section kind " << int(k);
        }
        EXPECT_TRUE(kinds.count(SectionKind::Chorus) || kinds.count(SectionKind::Drop)) << s.id;
        EXPECT_GT(hi - lo, 0.5f) << s.id << ": no dynamics between sections";
    }
}

// A listener wants the music under way soon: from the first beat, an intro of at most 8 s or
// one four-bar phrase, whichever is longer.
TEST(ScoreContract, IntrosEndWithinEightSecondsOrOnePhrase) {
    for (const Song& song : allSongs()) {
        const Score& s = song.score;
        ASSERT_FALSE(s.sections.empty()) << s.id;
        const Section& first = s.sections.front();
        if (first.kind == SectionKind::Intro) {
            // Sixteen beats in seconds: 9.6 s at 100 bpm, but 5.33 s at 180 bpm, where the 8 s
            // limit applies instead. The two meet at 120 bpm.
            const double phrase = 4 * 4 * 60.0 / s.bpm;
            // Counted from the first beat because the first section starts at 0 and so includes
            // the lead-in. The small margin absorbs rounding when an intro is exactly one phrase
            // long.
            EXPECT_LE(first.t1 - s.beatOff, std::max(8.0, phrase) + 1e-6) << s.id;
        }
    }
}

TEST(ScoreContract, SongsDifferInTempoAndTempoRisesWithThePack) {
    std::map<double, std::string> tempos;
    std::map<int, std::vector<double>> byPack;
    std::set<std::string> progressionsByKey;
    int fractional = 0;
    for (std::size_t i = 0; i < allSongs().size(); ++i) {
        const Song& song = allSongs()[i];
        const double bpm = song.score.bpm;
        // On a repeated tempo emplace keeps the earlier entry, so the message can name the song
        // that already holds it.
        EXPECT_TRUE(tempos.emplace(bpm, song.score.id).second)
            << song.score.id << " shares " << bpm << " bpm with " << tempos[bpm];
        byPack[songPlans()[i].pack].push_back(bpm);
        fractional += bpm != std::floor(bpm);
        if (song.score.id == "windup") {
            EXPECT_EQ(bpm, 180.0);
        }
    }
    EXPECT_GE(fractional, 3);
    // Sorts its own copy, so byPack keeps its order. For an even count it takes the upper middle
    // value, the third of four. The list must not be empty, so packs 0 and 1 each need a song.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    EXPECT_LT(median(byPack[0]), median(byPack[1]));
    EXPECT_GT(*std::max_element(byPack[1].begin(), byPack[1].end()),
              *std::max_element(byPack[0].begin(), byPack[0].end()));
}

} // namespace
} // namespace foundry
