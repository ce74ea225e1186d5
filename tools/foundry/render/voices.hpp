// Turns one score event into its sound: a stereo buffer that starts at the event's onset.
#pragma once

#include "dsp/automation.hpp"
#include "render/palette.hpp"
#include "score/score.hpp"

#include <cstdint>
#include <vector>

namespace foundry {

struct Sound {
    std::vector<float> l, r;
};

Sound soundOf(const Event& e, const Palette& p, std::uint32_t seed);

// Drum voices (drum_voices.cpp) and pitched voices (tonal_voices.cpp).
Sound drumSound(const Event& e, const Palette& p, std::uint32_t seed);
Sound tonalSound(const Event& e, const Palette& p, std::uint32_t seed);

// Shared by both: a buffer of n samples filled from an envelope.
std::vector<float> envelope(const dsp::Automation& a, int n);
int samplesFor(double seconds);

} // namespace foundry
