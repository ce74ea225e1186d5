// Each song's identity: the id-keyed tables agree, every genre record is complete, every form
// is whole, and songs of one genre differ in their form, drums and sound.
#include "music/forms.hpp"
#include "music/genre_traits.hpp"
#include "music/harmony.hpp"
#include "music/song.hpp"
#include "music/style.hpp"
#include "plan/plan.hpp"
#include "render/palette.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

namespace foundry {
namespace {

TEST(SongIdentity, EverySongHasAHandPickedStyleAndNoStyleLacksASong) {
    std::vector<std::string> planned;
    for (const SongPlan& p : songPlans()) {
        planned.push_back(p.id);
    }
    std::sort(planned.begin(), planned.end());
    // Equality of the whole lists catches a song without a style as well as a style without a
    // song. Only the planned ids are sorted here, so handPickedStyleIds() has to return its ids in
    // ascending order.
    EXPECT_EQ(handPickedStyleIds(), planned);
}

TEST(SongIdentity, EveryGenreRecordIsComplete) {
    // Accepts an empty pattern or exactly sixteen characters drawn from x, g and the dot, so
    // "x...x...x...x..." passes and a fifteen-character bar fails.
    const auto bar = [](const std::string& p) {
        return p.empty() || (p.size() == 16 && p.find_first_not_of("xg.") == std::string::npos);
    };
    for (Genre g : allGenres()) {
        const GenreTraits& t = traitsOf(g);
        SCOPED_TRACE(t.name);
        EXPECT_FALSE(t.name.empty());
        ASSERT_FALSE(t.forms.empty());
        for (int f : t.forms) {
            // Forms are held as indices into songForms(), so shortening that list can break a
            // genre record.
            EXPECT_TRUE(f >= 0 && f < int(songForms().size())) << "form " << f;
        }
        ASSERT_FALSE(t.bars.empty());
        for (const DrumBar& b : t.bars) {
            EXPECT_TRUE(bar(b.kick) && bar(b.snare) && bar(b.clap) && bar(b.hat) && bar(b.open))
                << b.kick << " " << b.snare << " " << b.clap << " " << b.hat << " " << b.open;
            // An empty kick pattern satisfies the format check above but fails here.
            EXPECT_NE(b.kick.find('x'), std::string::npos) << "a bar without a kick";
        }
        ASSERT_FALSE(t.peakBass.empty());
        for (const auto& line : t.peakBass) {
            for (const BassNote& n : line) {
                // A note may end on the barline but not cross it: 14+2 passes, 14+3 does not.
                EXPECT_TRUE(n.at >= 0 && n.at + n.len <= 16) << n.at << "+" << n.len;
            }
        }
        EXPECT_FALSE(t.leads.empty() || t.counters.empty() || t.chords.empty() || t.basses.empty());
        for (TraitRange r : {t.swing, t.sidechain, t.kickPitch, t.kickDecay, t.kickDrive,
                             t.snareTone, t.snareDecay, t.hatDecay, t.reverbDecay, t.saturation}) {
            // Equal ends are allowed, which pins a trait to one value.
            EXPECT_LE(r.first, r.second);
        }
        EXPECT_LT(t.swing.second, 0.5f) << "a swung sixteenth would pass the next one";
        // A song of the genre in either mode finds a verse loop other than its chorus's.
        EXPECT_GE(progressionsFor(t.name, true).size(), 2u) << "minor loops";
        EXPECT_GE(progressionsFor(t.name, false).size(), 2u) << "major loops";
    }
}

TEST(SongIdentity, EveryLoopIsWrittenForKnownGenres) {
    std::set<std::string> names;
    for (Genre g : allGenres()) {
        names.insert(traitsOf(g).name);
    }
    for (const Progression& p : progressionBank()) {
        SCOPED_TRACE(p.numerals);
        EXPECT_NO_THROW(chordsOf(p.numerals, true));
        std::size_t from = 0;
        // Walks the comma-separated genre list. For "a,b" the first pass finds the comma at 1 and
        // moves from to 2; the second finds none, takes the rest of the string and ends the loop.
        // Spaces are not trimmed, so one after a comma becomes part of the name and fails the
        // lookup.
        for (std::size_t comma = 0; comma != std::string::npos; from = comma + 1) {
            comma = p.genres.find(',', from);
            EXPECT_TRUE(names.contains(p.genres.substr(from, comma - from)))
                << p.genres.substr(from, comma - from);
        }
    }
    // Shows that chordsOf does reject a numeral it cannot read, without which the no-throw check
    // above would prove nothing.
    EXPECT_THROW(chordsOf("I V x IV", false), std::invalid_argument);
}

TEST(SongIdentity, EveryFormIsWhole) {
    using K = SectionKind;
    // Holds only the sequence of kinds, so forms that differ just in phrase counts are counted
    // once.
    std::set<std::vector<K>> orders;
    for (const auto& form : songForms()) {
        std::vector<K> kinds;
        for (const FormStep& s : form) {
            kinds.push_back(s.kind);
            EXPECT_GE(s.phrases, 1);
        }
        orders.insert(kinds);
        EXPECT_EQ(kinds.front(), K::Intro);
        EXPECT_EQ(kinds.back(), K::Outro);
        for (K k : {K::Verse, K::Break}) {
            EXPECT_NE(std::find(kinds.begin(), kinds.end(), k), kinds.end()) << int(k);
        }
        EXPECT_TRUE(std::any_of(kinds.begin(), kinds.end(), isPeak));
    }
    EXPECT_GE(orders.size(), 6u);
}

// The first peak's bar of drums, as sixteenth positions per voice.
std::string peakDrums(const Song& song) {
    const Section* peak = nullptr;
    for (const Section& s : song.score.sections) {
        // Keeps the first peak only. The event loop below dereferences the pointer, so the song
        // must have a section for which isPeak holds.
        if (!peak && isPeak(s.kind)) {
            peak = &s;
        }
    }
    std::string out;
    const double bar = 240 / song.score.bpm;
    for (const Event& e : song.score.events) {
        // The window is half open, leaving out the downbeat of the next bar. The voice test
        // depends on the order of the Voice enum: a voice placed before Ride joins the fingerprint
        // if its events have midi 0.
        if (e.t >= peak->t0 && e.t < peak->t0 + bar && e.midi == 0 && e.voice <= Voice::Ride) {
            out += std::to_string(int(e.voice)) + "@" +
                   std::to_string(std::lround((e.t - peak->t0) / bar * 48)) + " ";
        }
    }
    return out;
}

TEST(SongIdentity, SongsOfAGenreDifferInFormDrumsAndKit) {
    std::map<Genre, std::vector<const SongPlan*>> byGenre;
    for (const SongPlan& p : songPlans()) {
        // Stores pointers, so the plans returned by songPlans() must outlive this loop.
        byGenre[styleFor(p).genre].push_back(&p);
    }
    std::set<std::string> allForms;
    for (const auto& [genre, plans] : byGenre) {
        SCOPED_TRACE(genreName(genre));
        std::set<std::string> forms, drums;
        std::set<float> kicks, reverbs;
        for (const SongPlan* p : plans) {
            const Song song = composeSong(*p);
            std::string form;
            for (const Part& part : song.arrangement.parts) {
                // Bar counts are part of the key, so two songs with the same order of parts but
                // different lengths have different forms.
                form += std::to_string(int(part.kind)) + ":" + std::to_string(part.bars) + " ";
            }
            forms.insert(form);
            allForms.insert(form);
            drums.insert(peakDrums(song));
            const Palette pal = paletteFor(song.arrangement);
            kicks.insert(pal.drums.kickStart);
            reverbs.insert(pal.reverb.decay);
        }
        // The demand is capped by the size of the genre: two songs need two forms, nine songs need
        // four. Drum bars are capped at two in the same way.
        EXPECT_GE(forms.size(), std::min<std::size_t>(plans.size(), 4)) << "few forms";
        EXPECT_GE(drums.size(), std::min<std::size_t>(plans.size(), 2)) << "one drum bar for all";
        // The set merges only identical floats, so its size equals the number of songs exactly
        // when no value repeats, however close two values are.
        EXPECT_EQ(kicks.size(), plans.size()) << "two songs share a kick";
        EXPECT_EQ(reverbs.size(), plans.size()) << "two songs share a room";
    }
    // Counted across genres, leaving room for up to four repeats in the whole catalogue.
    EXPECT_GE(allForms.size(), songPlans().size() - 4) << "songs share their form";
}

// Where the events fall against the straight sixteenth grid: swung off sixteenths, triplets.
TEST(SongIdentity, GroovesSwingWhereTheGenreSwingsAndTripletsAppear) {
    int swung = 0, withTriplets = 0;
    for (const SongPlan& p : songPlans()) {
        const Song song = composeSong(p);
        const GenreTraits& t = traitsOf(song.arrangement.style.genre);
        const double six = 15 / song.score.bpm; // seconds per sixteenth
        int late = 0, triplet = 0;
        for (const Event& e : song.score.events) {
            const double pos = (e.t - song.score.beatOff) / six;
            const double frac = pos - std::floor(pos);
            // Thirds are picked out first because 1/3 also lies in the range that counts as swung;
            // without this a triplet would be taken for a late sixteenth.
            const bool third = std::fabs(frac - 1 / 3.0) < 0.01 || std::fabs(frac - 2 / 3.0) < 0.01;
            triplet += third;
            // Only odd sixteenths can count as swung. Position 3.2 is late by 0.2 and counts,
            // while 2.2 does not. The 0.03 floor ignores tiny offsets, and comparing the remainder
            // with 0 also handles odd positions before the first beat, where it is -1.
            late += !third && frac > 0.03 && frac < 0.5 && std::lround(std::floor(pos)) % 2 != 0;
        }
        // An upper bound of 0 means the genre has no swing at all, so a single late event is an
        // error.
        if (t.swing.second == 0) {
            EXPECT_EQ(late, 0) << p.id << ": swung, though its genre is straight";
        }
        // Adds at most one per song, so the totals below count songs rather than events.
        swung += late > 0;
        withTriplets += triplet > 0;
        if (!t.triplets) {
            EXPECT_EQ(triplet, 0) << p.id << ": triplets, though its genre has none";
        }
    }
    EXPECT_GE(swung, 20);
    EXPECT_GE(withTriplets, 10);
}

} // namespace
} // namespace foundry
