// Each song's musical identity: genre, tempo, key, progression and length.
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
    int progression = 0; // chorus progression; the verse takes the next one
    double length = 120; // wanted seconds of music before the tail
};

// The catalogue's songs have hand-picked styles; any other plan gets one from its pack,
// position and id, so test plans compose too.
Style styleFor(const SongPlan& plan);

// The ids of the songs with hand-picked styles, in id order.
std::vector<std::string> handPickedStyleIds();

} // namespace foundry
