// What each pack asks of a chart per difficulty: level range, size, holds, chords, spacing.
#pragma once

#include <array>
#include <string_view>

namespace foundry {

struct Range {
    int lo = 0;
    int hi = 0;
};

struct DiffShape {
    Range level;
    Range entries;
    Range holds;
    int maxChord = 1;
    int minStepMs = 0;     // smallest gap between two charted times, any lanes
    bool jacks = false;    // whether a lane may be struck again within kJackGapMs
    int jackMs = 0;        // smallest gap of such a jack
    double chordShare = 0; // extra chord notes per charted time, as a planning estimate
    double perMoment = 0;  // most entries per charted time over the chart
    double quadShare = 0;  // most four-note chords per charted time, never two side by side
};

// A note is a jack when its lane's previous note ended less than this long before it.
inline constexpr int kJackGapMs = 250;
// Jacks come only on a repeated sound, at most this many notes in a row.
inline constexpr int kMaxJackRun = 4;

inline constexpr std::array<std::string_view, 4> kDiffKeys{"easy", "normal", "hard", "expert"};

// pack 0..2, diff 0..3 (index into kDiffKeys).
const DiffShape& diffShape(int pack, int diff);

} // namespace foundry
