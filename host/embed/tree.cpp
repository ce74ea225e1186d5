#include "embed/tree.hpp"

#include "index_format.hpp"

#include <cstring>
#include <stdexcept>

namespace veloxa::embed {

Tree::Tree(std::span<const char> index, std::span<const char> blob) {
    entries_.emplace("", directoryEntry());
    std::size_t at = 0;
    while (at < index.size()) {
        RecordHead head;
        if (index.size() - at < sizeof head)
            throw std::runtime_error("embedded tree: truncated index");
        std::memcpy(&head, index.data() + at, sizeof head);
        at += sizeof head;
        if (index.size() - at < head.pathSize || head.offset > blob.size() ||
            head.size > blob.size() - head.offset)
            throw std::runtime_error("embedded tree: index out of range");
        std::string path(index.data() + at, head.pathSize);
        at += head.pathSize;
        Entry entry = static_cast<RecordKind>(head.kind) == RecordKind::directory
                          ? directoryEntry()
                          : fileEntry({blob.data() + head.offset, head.size});
        entries_.emplace(std::move(path), entry);
    }
}

Entry Tree::lookup(std::string_view path) const {
    auto found = entries_.find(std::string(path));
    return found == entries_.end() ? Entry{} : found->second;
}

} // namespace veloxa::embed
