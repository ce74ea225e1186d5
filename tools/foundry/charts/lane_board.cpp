#include "charts/lane_board.hpp"

#include "charts/chart_shape.hpp"

namespace foundry {
namespace {

// The slot of the lane's last note before ms, or nullptr.
const std::pair<const int, LaneSlot>* before(const std::map<int, LaneSlot>& lane, int ms) {
    const auto it = lane.lower_bound(ms);
    return it == lane.begin() ? nullptr : &*std::prev(it);
}

bool jackAllowed(const LaneBoard& board, const LaneSlot& prev, int gap, int sound) {
    return board.jacks && gap >= board.jackMs && prev.sound == sound && prev.run < kMaxJackRun;
}

} // namespace

bool fits(const LaneBoard& board, int lane, int ms, int endMs, int sound) {
    const std::map<int, LaneSlot>& slots = board.lanes[lane];
    // A later note (the peak chord is seated first) keeps a full gap: jacks only run forward.
    const auto next = slots.lower_bound(ms);
    if (next != slots.end() && next->first < endMs + kJackGapMs) {
        return false;
    }
    const auto* prev = before(slots, ms);
    if (prev == nullptr) {
        return true;
    }
    // A note may start exactly where a hold ends, but that is a jack like any other.
    const int gap = ms - prev->second.endMs;
    return gap >= kJackGapMs || (gap >= 0 && jackAllowed(board, prev->second, gap, sound));
}

void place(LaneBoard& board, int lane, int ms, int endMs, int sound) {
    std::map<int, LaneSlot>& slots = board.lanes[lane];
    const auto* prev = before(slots, ms);
    const bool jack = prev != nullptr && ms - prev->second.endMs < kJackGapMs;
    slots[ms] = LaneSlot{endMs, sound, jack ? prev->second.run + 1 : 1};
}

} // namespace foundry
