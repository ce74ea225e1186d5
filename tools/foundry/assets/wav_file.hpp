// RIFF/WAVE writing: PCM, mono, 16 bits, with an optional LIST/INFO chunk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace foundry {

struct WavInfo {
    std::string name;     // INAM; no LIST chunk is written when empty
    std::string software; // ISFT
};

void writeWav(const std::filesystem::path& path, int rate, const std::vector<std::int16_t>& pcm,
              const WavInfo& info);

} // namespace foundry
