#include "site/folder_tree.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <stdlib.h>

namespace {

namespace fs = std::filesystem;
using veloxa::embed::EntryKind;

fs::path makeTempFolder() {
    std::string name = (fs::temp_directory_path() / "veloxa-folder-tree-XXXXXX").string();
    if (!::mkdtemp(name.data()))
        throw std::runtime_error("mkdtemp failed");
    return name;
}

struct TempFolder {
    fs::path path = makeTempFolder();
    TempFolder() { fs::create_directories(path / "app" / "page"); }
    ~TempFolder() { fs::remove_all(path); }
    void write(const fs::path& name, const std::string& text) const {
        std::ofstream(path / name, std::ios::binary | std::ios::trunc) << text;
    }
};

TEST(FolderTree, ReadsEachFileAfreshAtEveryLookup) {
    TempFolder folder;
    veloxa::site::FolderTree tree(folder.path);
    folder.write("app/page/index.html", "first build");
    auto first = tree.lookup("app/page/index.html");
    folder.write("app/page/index.html", "second build, longer");
    auto second = tree.lookup("app/page/index.html");
    ASSERT_EQ(first.kind, EntryKind::file);
    EXPECT_EQ(first.bytes, "first build"); // still held by its own lookup
    EXPECT_EQ(second.bytes, "second build, longer");
    fs::remove(folder.path / "app/page/index.html");
    EXPECT_EQ(tree.lookup("app/page/index.html").kind, EntryKind::absent);
}

TEST(FolderTree, NamesNothingOutsideThePlainPathsOfItsRoot) {
    TempFolder folder;
    folder.write("app/page/index.html", "page");
    folder.write("secret", "outside the served folder");
    veloxa::site::FolderTree tree(folder.path / "app");
    EXPECT_EQ(tree.lookup("").kind, EntryKind::directory);
    EXPECT_EQ(tree.lookup("page").kind, EntryKind::directory);
    EXPECT_EQ(tree.lookup("page/index.html").kind, EntryKind::file);
    for (std::string path : {"../secret", "page/../../secret", "./page/index.html",
                             "page//index.html", "page/", "/page/index.html", "page\\index.html"}) {
        EXPECT_EQ(tree.lookup(path).kind, EntryKind::absent) << path;
    }
    EXPECT_EQ(tree.lookup(std::string("page/index.html\0.css", 20)).kind, EntryKind::absent);
}

} // namespace
