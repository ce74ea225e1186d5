// The probe on ordinary folders; read-only and full disks are shown on the real game in
// tests/host/data_folder.test.mjs, where a mount namespace can make them.
#include "data_folder_probe.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using veloxa::platform::FolderProblem;
using veloxa::platform::probeDataFolder;

struct TempFolder {
    fs::path path = fs::temp_directory_path() / ("veloxa-probe-" + std::to_string(::getpid()));
    TempFolder() { fs::create_directories(path); }
    ~TempFolder() { fs::remove_all(path); }
};

TEST(DataFolderProbe, MakesAMissingFolderAndLeavesNothingBehind) {
    TempFolder temp;
    const fs::path folder = temp.path / "VELOXA" / "WebView2";
    EXPECT_EQ(probeDataFolder(folder), std::nullopt);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
    // An existing profile is left as it is.
    std::ofstream(folder / "Local State") << "{}";
    EXPECT_EQ(probeDataFolder(folder), std::nullopt);
    EXPECT_EQ(fs::file_size(folder / "Local State"), 2u);
}

TEST(DataFolderProbe, AFileInTheWayMakesTheFolderUnusable) {
    TempFolder temp;
    std::ofstream(temp.path / "VELOXA") << "not a folder";
    EXPECT_EQ(probeDataFolder(temp.path / "VELOXA" / "WebView2"), FolderProblem::unusable);
    std::ofstream(temp.path / "WebView2") << "not a folder";
    EXPECT_EQ(probeDataFolder(temp.path / "WebView2"), FolderProblem::unusable);
}

} // namespace
