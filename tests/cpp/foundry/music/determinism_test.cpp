// A second content build with another thread count, of the 7-song pack alone, gives the same
// bytes as the build's own generated folder for every file it writes: a build does not depend
// on its threads, nor a pack on the other packs.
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

TEST(Determinism, RebuildOfOnePackWithOtherJobCountIsByteIdentical) {
    // Its own folder per run: builds of other checkouts on the machine run this test too.
    const fs::path again =
        fs::temp_directory_path() / ("veloxa-foundry-determinism-" + std::to_string(getpid()));
    fs::remove_all(again);
    const std::string cmd =
        std::string(VELOXA_FOUNDRY) + " --out '" + again.string() + "' --jobs 3 --pack 2";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(again)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const fs::path rel = fs::relative(entry.path(), again);
        const auto a = test::readBytes((fs::path(test::genDir()) / rel).string());
        const auto b = test::readBytes(entry.path().string());
        EXPECT_TRUE(a == b) << rel << " differs between the two builds";
        ++compared;
    }
    // Seven songs with their charts, one catalogue, three loops, the hit samples and icons.
    EXPECT_GE(compared, 7 + 7 + 1 + 3);
    fs::remove_all(again);
}

} // namespace
} // namespace foundry
