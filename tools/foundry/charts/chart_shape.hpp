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
    int jackMs = 0;        // smallest gap between two heads in one lane
    double chordShare = 0; // extra chord notes per charted time, as a planning estimate
    double peakRatio = 1;  // busiest stretch against the mean, usual for our charts
};

inline constexpr std::array<std::string_view, 4> kDiffKeys{"easy", "normal", "hard", "expert"};

// pack 0..2, diff 0..3 (index into kDiffKeys).
const DiffShape& diffShape(int pack, int diff);

} // namespace foundry
