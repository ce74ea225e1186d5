// What the site handler serves from: a read-only tree of files. The tree packed into the
// executable is one (embed::Tree); a folder on disk, for development, is another
// (site::FolderTree). Paths are relative to the root, '/'-separated, without a leading slash;
// "" is the root.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace veloxa::embed {

enum class EntryKind { absent, file, directory };

struct Entry {
    EntryKind kind = EntryKind::absent;
    std::string_view bytes; // the whole file; empty for directories
    // Holds bytes that were read for this lookup; empty when they live as long as the tree.
    std::shared_ptr<const std::string> storage;
};

inline Entry directoryEntry() {
    return {EntryKind::directory, {}, {}};
}

inline Entry fileEntry(std::string_view bytes, std::shared_ptr<const std::string> storage = {}) {
    return {EntryKind::file, bytes, std::move(storage)};
}

class FileTree {
  public:
    virtual ~FileTree() = default;
    virtual Entry lookup(std::string_view path) const = 0;
};

} // namespace veloxa::embed
