// Each song's musical identity: genre, tempo, key, progression and length.
#pragma once

#include "music/harmony.hpp"
#include "plan/plan.hpp"

#include <string>

namespace foundry {

enum class Genre {
    Trance,
    DrumAndBass,
    Hardcore,
    FutureBass,
    Chiptune,
    Breakcore,
    Piano,
    House,
    Synthwave,
    Halftime,
};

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

} // namespace foundry
