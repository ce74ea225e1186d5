// The generated MP3 files, read frame by frame: format, bit rate, exact length, size.
#include "decoded.hpp"
#include "mp3_frames.hpp"
#include "music/song.hpp"
#include "plan/plan.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace foundry {
namespace {

void expectFormat(const test::Mp3Layout& m, int kbps, const std::string& name) {
    EXPECT_TRUE(m.mpeg1Layer3) << name;
    EXPECT_TRUE(m.tiled) << name << ": frames do not cover the file";
    EXPECT_FALSE(m.mono) << name;
    EXPECT_TRUE(std::all_of(m.rates.begin(), m.rates.end(), [](int r) { return r == 44100; }))
        << name;
    EXPECT_TRUE(std::all_of(m.kbps.begin(), m.kbps.end(), [&](int k) { return k == kbps; }))
        << name << ": not constant " << kbps << " kbit/s";
    EXPECT_EQ(m.tag, "Info") << name;
    EXPECT_EQ(m.tagFrames, m.audioFrames) << name;
    EXPECT_GT(m.delay, 0) << name << ": no encoder delay recorded";
}

TEST(GeneratedMp3, SongsAreStereo80kCbrOfTheirScoreLengthAndSmall) {
    for (const SongPlan& p : songPlans()) {
        const std::string path = test::genDir() + "/audio/" + p.id + ".mp3";
        const auto bytes = test::readBytes(path);
        ASSERT_FALSE(bytes.empty()) << path;
        const auto m = test::parseMp3(bytes);
        expectFormat(m, 80, p.id);
        const double dur = composeSong(p).score.dur;
        EXPECT_NEAR(m.seconds(), dur, 0.5 / 44100) << p.id;
        EXPECT_GE(dur, 90.0) << p.id;
        EXPECT_LE(dur, 150.0) << p.id;
        EXPECT_LE(bytes.size(), 1'500'000u) << p.id;
    }
}

TEST(GeneratedMp3, ResultLoopsAre64kCbrOfTheirLength) {
    const std::vector<std::pair<std::string, double>> loops = {
        {"milthm", 47.0}, {"skeai", 44.4}, {"phigros", 27.5}};
    for (const auto& [name, seconds] : loops) {
        const auto bytes = test::readBytes(test::genDir() + "/end/" + name + ".mp3");
        ASSERT_FALSE(bytes.empty()) << name;
        const auto m = test::parseMp3(bytes);
        expectFormat(m, 64, name);
        EXPECT_NEAR(m.seconds(), seconds, 0.5 / 44100) << name;
    }
}

TEST(Mp3Layout, RejectsWhatIsNotAnMp3) {
    std::vector<std::uint8_t> junk(4096, 0x41);
    EXPECT_FALSE(test::parseMp3(junk).tiled);
    auto bytes = test::readBytes(test::genDir() + "/end/phigros.mp3");
    bytes.resize(bytes.size() - 100); // a truncated last frame
    EXPECT_FALSE(test::parseMp3(bytes).tiled);
}

} // namespace
} // namespace foundry
