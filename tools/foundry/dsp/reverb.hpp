// Stereo feedback-delay-network reverb: eight damped delay lines mixed by a Hadamard matrix.
#pragma once

#include <vector>

namespace foundry::dsp {

struct ReverbSettings {
    float size = 1.0f;      // scales the delay lengths (0.5 small room .. 1.6 hall)
    float decay = 2.2f;     // seconds to fall by 60 dB
    float damping = 6000;   // Hz, high frequencies die sooner above this
    float predelay = 0.02f; // seconds
};

// Adds the reverb of the mono send to outL/outR (all of length n).
void addReverb(const ReverbSettings& s, const std::vector<float>& send, std::vector<float>& outL,
               std::vector<float>& outR);

} // namespace foundry::dsp
