#include "charts/lane_flow.hpp"

#include <cstdlib>

namespace foundry {

std::uint32_t mixSeed(std::uint32_t seed, std::uint32_t value) {
    std::uint32_t h = seed ^ (value + 0x9e3779b9u + (seed << 6) + (seed >> 2));
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    return h;
}

void startPhrase(LaneFlow& flow, int diff) {
    // Easy keeps to the melody, sweeps, jumps and zigzags; harder charts add stairs and
    // trills. A phrase of neighbouring steps is followed by one that jumps, so no chart
    // walks lane by lane for long.
    static constexpr std::array<int, 4> kKinds{4, 6, 6, 6};
    // Stairs and a trill on neighbouring lanes walk too.
    const bool stepped = flow.kind == FlowKind::Contour || flow.kind == FlowKind::Bounce ||
                         flow.kind == FlowKind::Stairs ||
                         (flow.kind == FlowKind::Trill && std::abs(flow.trill - flow.lane) == 1);
    flow.seed = mixSeed(flow.seed, 0x51u);
    flow.kind = static_cast<FlowKind>(flow.seed % kKinds[diff]);
    if (stepped && (flow.kind == FlowKind::Contour || flow.kind == FlowKind::Bounce)) {
        flow.kind = (flow.seed >> 20) % 2 == 0 ? FlowKind::Jump : FlowKind::Zigzag;
    }
    flow.step = 0;
    flow.dir = (flow.seed >> 8) % 2 == 0 ? 1 : -1;
    flow.trill = (flow.lane + 1 + static_cast<int>((flow.seed >> 12) % 3)) % 4;
}

int wantedLane(LaneFlow& flow, int pitch) {
    const int step = flow.step++;
    int lane = flow.lane;
    switch (flow.kind) {
    case FlowKind::Contour: {
        const int move = pitch == 0 || flow.pitch == 0 ? flow.dir
                         : pitch > flow.pitch          ? 1
                         : pitch < flow.pitch          ? -1
                                                       : 0;
        lane += move == 0 ? flow.dir * 2 : move;
        if (pitch != 0) {
            flow.pitch = pitch;
        }
        break;
    }
    case FlowKind::Jump:
        // The other hand, either finger, but never the neighbouring lane: 1 to 2 is a step.
        lane = (lane < 2 ? 2 : 0) + static_cast<int>(mixSeed(flow.seed, step) % 2);
        if (std::abs(lane - flow.lane) < 2) {
            lane = flow.lane < 2 ? 3 : 0;
        }
        break;
    case FlowKind::Bounce:
        lane += flow.dir;
        break;
    case FlowKind::Stairs:
        lane = (lane + flow.dir + 4) % 4;
        break;
    case FlowKind::Trill: {
        const int other = flow.trill;
        flow.trill = lane;
        lane = other;
        break;
    }
    case FlowKind::Zigzag: {
        static constexpr std::array<int, 4> kZig{0, 2, 1, 3};
        lane = kZig[(step + (flow.dir > 0 ? 0 : 2)) % 4];
        break;
    }
    }
    if (lane < 0 || lane > 3) {
        flow.dir = -flow.dir;
        lane = lane < 0 ? 1 : 2;
    }
    return lane;
}

std::array<int, 4> laneOrder(int wanted, int dir) {
    std::array<int, 4> order{};
    int n = 0;
    for (int d = 0; d < 4; ++d) {
        for (const int side : {dir, -dir}) {
            const int lane = wanted + side * d;
            if (lane >= 0 && lane < 4 && (d > 0 || side == dir)) {
                order[n++] = lane;
            }
        }
    }
    return order;
}

std::span<const std::array<int, 4>> chordShapes(int size) {
    static constexpr std::array<std::array<int, 4>, 6> kTwo{
        {{0, 3}, {1, 2}, {0, 2}, {1, 3}, {0, 1}, {2, 3}}};
    static constexpr std::array<std::array<int, 4>, 4> kThree{
        {{0, 1, 3}, {0, 2, 3}, {0, 1, 2}, {1, 2, 3}}};
    static constexpr std::array<std::array<int, 4>, 1> kFour{{{0, 1, 2, 3}}};
    using Shapes = std::span<const std::array<int, 4>>;
    return size == 2 ? Shapes(kTwo) : size == 3 ? Shapes(kThree) : Shapes(kFour);
}

} // namespace foundry
