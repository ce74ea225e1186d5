// 16-bit stereo PCM WAV files, for listening to a render.
#pragma once

#include "dsp/dynamics.hpp"

#include <filesystem>

namespace foundry {

void writeWav(const std::filesystem::path& path, const dsp::Stereo& pcm);

} // namespace foundry
