// MPEG-1 Layer III encoding through LAME, variable bit rate in joint stereo, with a Xing/LAME
// tag that records the encoder delay and padding so decoders give back exactly the rendered
// samples.
#pragma once

#include "dsp/dynamics.hpp"

#include <cstdint>
#include <vector>

namespace foundry {

struct Mp3Settings {
    float vbr = 4;   // LAME's -V: 0 (largest, best) .. 9 (smallest)
    int quality = 2; // LAME's -q: 0 (slowest, best) .. 9 (fastest)
};

// A loop is encoded with its own end
// before its start and its start after its end, and the tag widened to trim them again, so
// the codec's edges fall outside the kept samples and the file wraps without a tick.
std::vector<std::uint8_t> encodeMp3(const dsp::Stereo& pcm, const Mp3Settings& settings,
                                    bool loop = false);

// The low-pass cut-off in Hz LAME chooses for these settings.
int lowpassOf(const Mp3Settings& settings);

} // namespace foundry
