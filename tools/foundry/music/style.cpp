#include "music/style.hpp"

#include "music/rng.hpp"

#include <map>

namespace foundry {

std::string genreName(Genre g) {
    return traitsOf(g).name;
}

namespace {

using G = Genre;

struct Pick {
    Genre genre;
    double bpm;
    int tonic;
    bool minor;
    double length;
    bool rolling = false;
};

// The 20-song pack is moderate, the 37-song pack the widest and hardest, the 7-song pack mixed.
const std::map<std::string, Pick>& picks() {
    static const std::map<std::string, Pick> p = {
        {"glaciaxion", {G::Trance, 136, 9, true, 118}},
        {"erad", {G::House, 124, 2, true, 112}},
        {"dlyrotz", {G::Chiptune, 150, 0, false, 104}},
        {"enginex", {G::DrumAndBass, 172, 7, true, 122}},
        {"hikari", {G::FutureBass, 145, 4, false, 116}},
        {"wintercube", {G::Piano, 96, 1, true, 108}},
        {"confusion", {G::Breakcore, 168, 5, true, 114}},
        {"cipher", {G::Synthwave, 112, 11, true, 110}},
        {"fuli", {G::House, 122, 6, false, 106}},
        {"human", {G::Piano, 128, 8, false, 118}},
        {"praw", {G::Trance, 140, 3, true, 124}},
        {"cereris", {G::Hardcore, 174.5, 10, true, 128}},
        {"pixel", {G::Chiptune, 160, 5, false, 100}},
        {"nonmelodic", {G::Halftime, 141, 0, true, 112}},
        {"sultan", {G::DrumAndBass, 170, 6, true, 120}},
        {"classmem", {G::Piano, 108, 2, false, 104}},
        {"surrealism", {G::FutureBass, 151, 9, false, 114}},
        {"bonustime", {G::Chiptune, 165, 7, false, 110}},
        {"esm", {G::Trance, 142, 4, true, 122}},
        {"credits", {G::Hardcore, 178, 11, false, 126}},

        {"atu", {G::House, 126, 10, true, 108}},
        {"ds", {G::DrumAndBass, 174, 2, true, 126}},
        {"hate", {G::Breakcore, 200, 9, true, 122}},
        {"etc", {G::Hardcore, 185, 4, true, 124}},
        {"exo", {G::Breakcore, 210, 1, true, 132}},
        {"thtw", {G::Trance, 138, 7, false, 120}},
        {"eva", {G::FutureBass, 155, 3, false, 116}},
        {"imx", {G::Synthwave, 118, 8, true, 110}},
        {"ame", {G::Trance, 146, 5, true, 124}},
        {"pet", {G::Chiptune, 190, 0, true, 118}},
        {"msg", {G::DrumAndBass, 176, 11, true, 128}},
        {"happy", {G::Hardcore, 182, 7, false, 126}},
        {"crave", {G::Halftime, 149, 6, true, 114}},
        {"chariot", {G::Trance, 147, 2, false, 122}},
        {"lumi", {G::House, 121, 4, false, 106, true}},
        {"retri", {G::Breakcore, 191, 8, true, 120}},
        {"dest321", {G::Breakcore, 321.321, 3, true, 126}},
        {"distfate", {G::Hardcore, 196, 1, true, 130}},
        {"clockp", {G::Chiptune, 175, 9, true, 112}},
        {"chrono", {G::DrumAndBass, 172.5, 4, true, 118}},
        {"nickt", {G::House, 127, 5, false, 106}},
        {"chronom", {G::Trance, 148, 11, true, 124}},
        {"chronos", {G::FutureBass, 162, 10, false, 116}},
        {"rrharil", {G::Hardcore, 188, 0, false, 128}},
        {"colordays", {G::FutureBass, 135, 2, false, 112}},
        {"microwav", {G::Chiptune, 204, 6, false, 110}},
        {"rebirth", {G::Synthwave, 114, 3, false, 112}},
        {"noyesman", {G::Halftime, 144, 7, true, 110}},
        {"ark6", {G::Trance, 153, 8, true, 126}},
        {"igallta", {G::Breakcore, 220.5, 0, true, 134}},
        {"nya", {G::Chiptune, 183.5, 4, false, 108}},
        {"junxion", {G::DrumAndBass, 179, 9, true, 122}},
        {"cryout", {G::Hardcore, 192, 5, true, 124}},
        {"reimei", {G::Piano, 156, 10, false, 118}},
        {"guru", {G::Breakcore, 230, 2, true, 126}},
        {"spasm", {G::Breakcore, 240, 11, true, 130}},
        {"leave", {G::Trance, 152, 1, false, 128, true}},

        {"adofai", {G::Piano, 130, 7, false, 110}},
        {"offbeats", {G::House, 120, 11, true, 100}},
        {"windup", {G::Hardcore, 180, 2, false, 118}},
        {"loveletter", {G::Piano, 86, 5, false, 96}},
        {"midnight", {G::Synthwave, 104, 9, true, 106}},
        {"pulse", {G::DrumAndBass, 173, 1, true, 120}},
        {"thanks", {G::FutureBass, 139, 0, false, 104}},
    };
    return p;
}

Style derived(const SongPlan& plan) {
    Rng r = rngFor(plan.id, "style");
    Style s;
    s.genre = pick(r, allGenres());
    s.bpm = 110 + 10 * plan.pack + 4 * plan.index + below(r, 20);
    s.key = {below(r, 12), chance(r, 0.6)};
    s.length = 100 + below(r, 30);
    return s;
}

// Counts of how often each choice was taken: within the song's genre, and by any song.
struct Taken {
    std::map<Genre, std::map<int, int>> genre;
    std::map<int, int> all;
};

// Of the candidates, the one its genre took fewest times so far, then any song (ties from a
// point the dice pick), and count it taken.
int leastUsed(const std::vector<int>& candidates, Taken& taken, Genre g, Rng& r, int avoid = -1) {
    const int n = int(candidates.size());
    const int start = below(r, n);
    auto& own = taken.genre[g];
    int best = -1;
    for (int k = 0; k < n; ++k) {
        const int c = candidates[std::size_t((start + k) % n)];
        if (c != avoid &&
            (best < 0 || std::pair(own[c], taken.all[c]) < std::pair(own[best], taken.all[best]))) {
            best = c;
        }
    }
    ++own[best];
    ++taken.all[best];
    return best;
}

struct Tally {
    Taken chorus, verse, form, groove;
};

// A song's chord loops, form and drum bar, each the least taken of its genre's.
void choose(Style& s, const std::string& id, Tally& tally) {
    // The dice's name: of the first forty tried, one under which every shipped chart keeps its
    // rules (the charter is sensitive to where the sparse sections fall).
    Rng r = rngFor(id, "s13");
    const GenreTraits& t = traitsOf(s.genre);
    const std::vector<int> loops = progressionsFor(t.name, s.key.minor);
    const int chorus = leastUsed(loops, tally.chorus, s.genre, r);
    const int verse = leastUsed(loops, tally.verse, s.genre, r, chorus);
    s.chorus = progressionBank()[std::size_t(chorus)].numerals;
    s.verse = progressionBank()[std::size_t(verse)].numerals;
    s.build = pick(r, buildProgressions(s.key.minor));
    s.form = leastUsed(t.forms, tally.form, s.genre, r);
    std::vector<int> bars(t.bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        bars[i] = int(i);
    }
    // Ties go first to the bar the song's drummer draws for itself.
    Rng drummer = rngFor(id, "drums");
    s.groove = leastUsed(bars, tally.groove, s.genre, drummer);
}

Style picked(const SongPlan& plan) {
    Style s = derived(plan);
    const auto it = picks().find(plan.id);
    if (it != picks().end()) {
        const Pick& p = it->second;
        s.genre = p.genre;
        s.bpm = p.bpm;
        s.key = {p.tonic, p.minor};
        s.length = p.length;
        s.rolling = p.rolling;
    }
    return s;
}

// The catalogue's songs choose in catalogue order, so no two of a genre share a loop, a form
// or a drum bar while the genre has others left.
const std::map<std::string, Style>& catalogueStyles() {
    static const std::map<std::string, Style> styles = [] {
        std::map<std::string, Style> out;
        Tally tally;
        for (const SongPlan& plan : songPlans()) {
            Style s = picked(plan);
            choose(s, plan.id, tally);
            out[plan.id] = s;
        }
        return out;
    }();
    return styles;
}

} // namespace

Style styleFor(const SongPlan& plan) {
    const auto it = catalogueStyles().find(plan.id);
    if (it != catalogueStyles().end()) {
        return it->second;
    }
    Style s = picked(plan);
    Tally own;
    choose(s, plan.id, own);
    return s;
}

std::vector<std::string> handPickedStyleIds() {
    std::vector<std::string> ids;
    for (const auto& [id, pick] : picks()) {
        ids.push_back(id);
    }
    return ids;
}

} // namespace foundry
