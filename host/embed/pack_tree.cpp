// Packs a directory into an index and a blob for embedding: veloxa_pack_tree DIR INDEX BLOB.
// Entries are written in sorted order so that the same tree always packs to the same bytes.
#include "index_format.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using veloxa::embed::RecordHead;
using veloxa::embed::RecordKind;

namespace {

struct Item {
    std::string path; // relative, '/'-separated
    fs::path source;
    bool isDirectory;
};

std::vector<Item> listTree(const fs::path& root) {
    std::vector<Item> items;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_directory() && !entry.is_regular_file())
            continue;
        items.push_back({entry.path().lexically_relative(root).generic_string(), entry.path(),
                         entry.is_directory()});
    }
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return a.path < b.path; });
    return items;
}

void writeRecord(std::ofstream& index, const RecordHead& head, const std::string& path) {
    index.write(reinterpret_cast<const char*>(&head), sizeof head);
    index.write(path.data(), static_cast<std::streamsize>(path.size()));
}

} // namespace

int main(int argc, char** argv) {
    static_assert(std::endian::native == std::endian::little);
    if (argc != 4) {
        std::cerr << "usage: veloxa_pack_tree DIR INDEX BLOB\n";
        return 2;
    }
    try {
        std::ofstream index(argv[2], std::ios::binary | std::ios::trunc);
        std::ofstream blob(argv[3], std::ios::binary | std::ios::trunc);
        std::uint64_t offset = 0;
        for (const Item& item : listTree(argv[1])) {
            RecordHead head{static_cast<std::uint32_t>(item.isDirectory ? RecordKind::directory
                                                                        : RecordKind::file),
                            static_cast<std::uint32_t>(item.path.size()), offset, 0};
            if (!item.isDirectory) {
                std::ifstream in(item.source, std::ios::binary);
                blob << in.rdbuf();
                head.size = fs::file_size(item.source);
                offset += head.size;
            }
            writeRecord(index, head, item.path);
        }
        if (!index || !blob || static_cast<std::uint64_t>(blob.tellp()) != offset) {
            std::cerr << "veloxa_pack_tree: write failed\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "veloxa_pack_tree: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
