// A second full content build with a different thread count gives the same bytes as the
// build's own generated folder.
#include "gen_dir.hpp"
#include "mp3_frames.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace foundry {
namespace {

namespace fs = std::filesystem;

TEST(Determinism, RebuildWithOtherJobCountIsByteIdentical) {
    // Its own folder per run: builds of other checkouts on the machine run this test too.
    const fs::path again =
        fs::temp_directory_path() / ("veloxa-foundry-determinism-" + std::to_string(getpid()));
    fs::remove_all(again);
    const std::string cmd =
        std::string(VELOXA_FOUNDRY) + " --out '" + again.string() + "' --jobs 3";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(test::genDir())) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const fs::path rel = fs::relative(entry.path(), test::genDir());
        const auto a = test::readBytes(entry.path().string());
        const auto b = test::readBytes((again / rel).string());
        EXPECT_TRUE(a == b) << rel << " differs between the two builds";
        ++compared;
    }
    EXPECT_GE(compared, 64 + 3);
    fs::remove_all(again);
}

} // namespace
} // namespace foundry
