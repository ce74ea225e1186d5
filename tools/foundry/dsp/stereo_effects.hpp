// The effects that place a mix in space: a tempo echo bouncing between the sides, a chorus
// that widens held parts, a mid/side width control, mono lows and a gentle soft clip.
#pragma once

#include "dsp/dynamics.hpp"

#include <vector>

namespace foundry::dsp {

// Adds a ping-pong echo of the mono send to out: the first repeat on the left after
// `seconds`, the next on the right, each `feedback` quieter and a little darker.
void addEcho(const std::vector<float>& send, double seconds, float feedback, Stereo& out);

// Two delay lines swept in quadrature, mixed with the dry signal: a wider, moving sound.
void chorus(Stereo& x, float depthMs);

// Scales the side signal (L - R) / 2 by width, leaving the mid alone.
void widen(Stereo& x, float width);

// Makes everything below hz mono: the side signal is high-passed.
void monoBelow(Stereo& x, float hz);

// Blends in a soft clip of the signal, scaled to its own peak, by amount (0 none .. 1 full).
void saturate(Stereo& x, float amount);

} // namespace foundry::dsp
