// Each song's musical identity: genre, tempo, key, chord loops, form, groove and length.
#pragma once

#include "music/genre_traits.hpp"
#include "music/harmony.hpp"
#include "plan/plan.hpp"

#include <string>
#include <vector>

namespace foundry {

std::string genreName(Genre g);

struct Style {
    Genre genre = Genre::Trance;
    double bpm = 140;
    Key key;
    // Chord loops in roman numerals (see chordsOf): the chorus's (drops and breaks too), the
    // verse's and the build's or pre-chorus's.
    std::string chorus = "i bVI bIII bVII", verse = "i iv bVI V", build = "bVI bVII bVI bVII";
    int form = 0;        // index into songForms()
    int groove = 0;      // the main drum bar, an index into the genre's bars
    double length = 120; // wanted seconds of music before the tail
    // The peaks roll in sixteenths where the genre has a part for it (its rolling bass, its
    // arp): a producer's answer to a song whose peaks leave too few sounded times to chart.
    bool rolling = false;
};

// The catalogue's songs have hand-picked styles; any other plan gets one from its pack,
// position and id, so test plans compose too.
Style styleFor(const SongPlan& plan);

// The ids of the songs with hand-picked styles, in id order.
std::vector<std::string> handPickedStyleIds();

} // namespace foundry
