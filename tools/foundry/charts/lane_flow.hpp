// Readable lane patterns for single notes: melodic contour, jumps across hands, zigzags,
// streams, stairs and trills, switching phrase by phrase.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace foundry {

// Contour and Bounce move to neighbouring lanes only; the others jump.
enum class FlowKind { Contour, Jump, Bounce, Zigzag, Stairs, Trill };

struct LaneFlow {
    FlowKind kind = FlowKind::Contour;
    int lane = 1;
    int dir = 1;
    int step = 0;
    int pitch = 0;
    int trill = 2; // the trill's other lane
    std::uint32_t seed = 0;
    int sound = -1; // the last single note's sound and time, to follow a repeated sound
    int ms = 0;
};

// Starts the next phrase with a pattern the difficulty allows (diff 0..3).
void startPhrase(LaneFlow& flow, int diff);

// The lane the pattern asks for next; pitch is the note's melodic pitch or 0.
int wantedLane(LaneFlow& flow, int pitch);

// All four lanes, nearest to the wanted one first, ties broken toward the flow's direction.
std::array<int, 4> laneOrder(int wanted, int dir);

// Lane sets for a chord of the given size (2..4), spread shapes first.
std::span<const std::array<int, 4>> chordShapes(int size);

std::uint32_t mixSeed(std::uint32_t seed, std::uint32_t value);

} // namespace foundry
