// The lanes of a chart under construction: what each lane already carries, and whether one
// more note fits without a clash with a hold or a jack the difficulty does not allow.
#pragma once

#include <array>
#include <map>

namespace foundry {

struct LaneSlot {
    int endMs = 0; // == the head's ms for a tap
    int sound = 0;
    int run = 1; // notes in the jack this note ends, 1 when it is no jack
};

struct LaneBoard {
    bool jacks = false; // a lane may be struck again soon, on the same sound
    int jackMs = 0;     // the smallest gap such a jack may have
    std::array<std::map<int, LaneSlot>, 4> lanes; // head ms -> slot
};

// endMs == ms for a tap.
bool fits(const LaneBoard& board, int lane, int ms, int endMs, int sound);
void place(LaneBoard& board, int lane, int ms, int endMs, int sound);

} // namespace foundry
