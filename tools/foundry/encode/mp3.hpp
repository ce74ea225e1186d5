// MPEG-1 Layer III encoding through LAME, constant bit rate, with an Info/LAME tag that
// records the encoder delay and padding so decoders give back exactly the rendered samples.
#pragma once

#include "dsp/dynamics.hpp"

#include <cstdint>
#include <vector>

namespace foundry {

// quality is LAME's 0 (slowest, best) .. 9 (fastest). A loop is encoded with its own end
// before its start and its start after its end, and the tag widened to trim them again, so
// the codec's edges fall outside the kept samples and the file wraps without a tick.
std::vector<std::uint8_t> encodeMp3(const dsp::Stereo& pcm, int kbps, int quality,
                                    bool loop = false);

} // namespace foundry
