// The packed index, shared by the packer and the reader: one record per entry, each a fixed
// little-endian head followed by the entry's path bytes. Files name a range of the blob.
#pragma once

#include <cstdint>

namespace veloxa::embed {

enum class RecordKind : std::uint32_t { file = 1, directory = 2 };

struct RecordHead {
    std::uint32_t kind;
    std::uint32_t pathSize;
    std::uint64_t offset; // into the blob
    std::uint64_t size;
};

} // namespace veloxa::embed
