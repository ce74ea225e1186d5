// A read-only file tree packed into the executable at build time.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace veloxa::embed {

enum class EntryKind { absent, file, directory };

struct Entry {
    EntryKind kind = EntryKind::absent;
    std::string_view bytes; // the file's contents; empty for directories
};

// Paths are relative to the tree's root, '/'-separated, without a leading slash; "" is the root.
class Tree {
  public:
    // index and blob as written by the packer (embed/pack_tree.cpp); both must outlive the tree.
    Tree(std::span<const char> index, std::span<const char> blob);

    Entry lookup(std::string_view path) const;

  private:
    std::unordered_map<std::string, Entry> entries_;
};

} // namespace veloxa::embed
