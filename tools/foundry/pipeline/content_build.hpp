// The whole content build: every song's audio and charts, the catalogues, result loops, hit
// samples and icons, then the stamp.
#pragma once

#include "encode/mp3.hpp"

#include <filesystem>
#include <optional>

namespace foundry {

// LAME's good-quality search (-q 2) in VBR: songs at -V 4.5 (about 130-170 kbit/s), the calmer
// result loops a little smaller.
inline constexpr Mp3Settings kSongMp3{4.5f, 2};
inline constexpr Mp3Settings kLoopMp3{5, 2};

// Every pack, or given `pack` only that pack's songs and catalogue (with the loops, hit samples
// and icons): a pack's content depends on no other pack, so its files come out the same.
void buildContent(const std::filesystem::path& out, int jobs, std::optional<int> pack = {});

} // namespace foundry
