#include "site/folder_tree.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace veloxa::site {

namespace {

// Whether path is one the embedded tree could hold: plain elements joined by single slashes.
bool isPlainPath(std::string_view path) {
    if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (!path.empty() && start <= path.size()) {
        std::size_t end = std::min(path.find('/', start), path.size());
        std::string_view element = path.substr(start, end - start);
        if (element.empty() || element == "." || element == "..")
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

FolderTree::FolderTree(std::filesystem::path root) : root_(std::move(root)) {}

embed::Entry FolderTree::lookup(std::string_view path) const {
    if (!isPlainPath(path))
        return {};
    std::filesystem::path full = root_ / std::filesystem::path(path);
    std::error_code ec;
    auto status = std::filesystem::status(full, ec);
    if (std::filesystem::is_directory(status))
        return embed::directoryEntry();
    if (!std::filesystem::is_regular_file(status))
        return {};
    std::ifstream in(full, std::ios::binary);
    auto bytes = std::make_shared<std::string>(std::istreambuf_iterator<char>(in),
                                               std::istreambuf_iterator<char>());
    if (!in && !in.eof())
        return {};
    return embed::fileEntry(*bytes, bytes);
}

} // namespace veloxa::site
