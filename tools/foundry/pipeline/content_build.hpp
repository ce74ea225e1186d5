// The whole content build: every song's audio and charts, the catalogues, result loops, hit
// samples and icons, then the stamp.
#pragma once

#include "encode/mp3.hpp"

#include <filesystem>

namespace foundry {

// LAME's good-quality search (-q 2) in VBR: songs at -V 4.5 (about 130-170 kbit/s), the calmer
// result loops a little smaller.
inline constexpr Mp3Settings kSongMp3{4.5f, 2};
inline constexpr Mp3Settings kLoopMp3{5, 2};

void buildContent(const std::filesystem::path& out, int jobs);

} // namespace foundry
