// A folder on disk as the site tree, for development (veloxa-serve --root build/site): every
// lookup reads the file afresh, so a rebuilt page shows on the next request without a restart.
// It follows the embedded tree's conventions: a path with an empty, "." or ".." element, a
// trailing slash, a backslash or a NUL names nothing.
#pragma once

#include "embed/file_tree.hpp"

#include <filesystem>

namespace veloxa::site {

class FolderTree final : public embed::FileTree {
  public:
    explicit FolderTree(std::filesystem::path root);
    embed::Entry lookup(std::string_view path) const override;

  private:
    std::filesystem::path root_;
};

} // namespace veloxa::site
