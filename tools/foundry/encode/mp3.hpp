// MPEG-1 Layer III encoding through LAME, constant bit rate, with an Info/LAME tag that
// records the encoder delay and padding so decoders give back exactly the rendered samples.
#pragma once

#include "dsp/dynamics.hpp"

#include <cstdint>
#include <vector>

namespace foundry {

// quality is LAME's 0 (slowest, best) .. 9 (fastest).
std::vector<std::uint8_t> encodeMp3(const dsp::Stereo& pcm, int kbps, int quality);

} // namespace foundry
