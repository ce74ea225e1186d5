// The lanes of a chart under construction: which heads and holds each lane already carries,
// and whether one more note fits without a jack too fast for the difficulty or a clash with
// a hold.
#pragma once

#include <array>
#include <set>
#include <utility>
#include <vector>

namespace foundry {

struct LaneBoard {
    int jackMs = 0;
    std::array<std::set<int>, 4> heads;
    std::array<std::vector<std::pair<int, int>>, 4> holds; // [start, end) in ms
};

// endMs == ms for a tap.
bool fits(const LaneBoard& board, int lane, int ms, int endMs);
void place(LaneBoard& board, int lane, int ms, int endMs);

} // namespace foundry
