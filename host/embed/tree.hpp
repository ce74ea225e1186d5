// A read-only file tree packed into the executable at build time.
#pragma once

#include "embed/file_tree.hpp"

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace veloxa::embed {

class Tree final : public FileTree {
  public:
    // index and blob as written by the packer (embed/pack_tree.cpp); both must outlive the tree.
    Tree(std::span<const char> index, std::span<const char> blob);

    Entry lookup(std::string_view path) const override;

  private:
    std::unordered_map<std::string, Entry> entries_;
};

} // namespace veloxa::embed
