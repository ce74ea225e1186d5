#include "fixture_tree.hpp"

#include <gtest/gtest.h>

using veloxa::embed::EntryKind;
using veloxa::embed::fixtureTree;

TEST(EmbeddedTree, LooksUpFilesDirectoriesAndAbsentPaths) {
    const struct {
        const char* path;
        EntryKind kind;
    } cases[] = {
        {"", EntryKind::directory},
        {"app", EntryKind::directory},
        {"app/_shared/fonts", EntryKind::directory},
        {"a.b", EntryKind::directory},
        {"app/app_17knc8yw5v7/index.html", EntryKind::file},
        {"loud/TRACK.MP3", EntryKind::file},
        {"app/", EntryKind::absent},
        {"/app", EntryKind::absent},
        {"loud/track.mp3", EntryKind::absent},
        {"app/missing", EntryKind::absent},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fixtureTree().lookup(c.path).kind, c.kind) << c.path;
}

TEST(EmbeddedTree, FilesKeepTheirExactBytes) {
    for (const char* path :
         {"app/app_17knc8yw5v7/end/skeai.mp3", "app/_shared/fonts.css", "a.b/c", "data/file.xyz"}) {
        auto entry = fixtureTree().lookup(path);
        ASSERT_EQ(entry.kind, EntryKind::file) << path;
        EXPECT_EQ(entry.bytes, fixtureFile(path)) << path;
    }
}

TEST(EmbeddedTree, RejectsAnIndexThatPointsOutsideTheBlob) {
    // One file record: kind 1, path size 1, offset 0, size 8 — but the blob holds 4 bytes.
    const char index[] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,  0,
                          0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 'x'};
    const char blob[] = {'a', 'b', 'c', 'd'};
    EXPECT_THROW(veloxa::embed::Tree(index, blob), std::runtime_error);
}
