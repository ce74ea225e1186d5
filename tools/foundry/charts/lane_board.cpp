#include "charts/lane_board.hpp"

namespace foundry {

bool fits(const LaneBoard& board, int lane, int ms, int endMs) {
    const std::set<int>& heads = board.heads[lane];
    const auto after = heads.lower_bound(ms - board.jackMs + 1);
    if (after != heads.end() && *after < ms + board.jackMs) {
        return false;
    }
    // A hold's own span must stay clear; a note may start exactly where it ends.
    if (endMs > ms) {
        const auto inside = heads.upper_bound(ms);
        if (inside != heads.end() && *inside < endMs) {
            return false;
        }
    }
    for (const auto& [start, end] : board.holds[lane]) {
        if (start < ms && ms < end) {
            return false;
        }
    }
    return true;
}

void place(LaneBoard& board, int lane, int ms, int endMs) {
    board.heads[lane].insert(ms);
    if (endMs > ms) {
        board.holds[lane].emplace_back(ms, endMs);
    }
}

} // namespace foundry
