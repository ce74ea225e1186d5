// Decodes an MP3 file the way a player would (ffmpeg, which honours the encoder delay and
// padding of the LAME tag), into float stereo at 44.1 kHz.
#pragma once

#include "dsp/dynamics.hpp"

#include <string>

namespace foundry::test {

dsp::Stereo decodeMp3(const std::string& path);

std::string genDir(); // the generated content folder of this build

} // namespace foundry::test
