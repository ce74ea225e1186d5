// The generated MP3 files, read frame by frame: format, bit rate, exact length, size.
#include "gen_dir.hpp"
#include "mp3_frames.hpp"
#include "music/song.hpp"
#include "plan/plan.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>

namespace foundry {
namespace {

// Stereo 44.1 kHz VBR with a Xing tag counting every frame; returns the mean kbit/s.
double expectFormat(const test::Mp3Layout& m, std::size_t bytes, const std::string& name) {
    EXPECT_TRUE(m.mpeg1Layer3) << name;
    EXPECT_TRUE(m.tiled) << name << ": frames do not cover the file";
    EXPECT_FALSE(m.mono) << name;
    EXPECT_TRUE(std::all_of(m.rates.begin(), m.rates.end(), [](int r) { return r == 44100; }))
        << name;
    EXPECT_EQ(m.tag, "Xing") << name;
    EXPECT_EQ(m.tagFrames, m.audioFrames) << name;
    EXPECT_GT(m.delay, 0) << name << ": no encoder delay recorded";
    const auto [lo, hi] = std::minmax_element(m.kbps.begin() + 1, m.kbps.end());
    EXPECT_LT(*lo, *hi) << name << ": constant bit rate";
    return bytes * 8 / 1000.0 / m.seconds();
}

// The catalogue's song lengths, floored to the millisecond, by song id.
std::map<std::string, double> catalogueDurations() {
    std::map<std::string, double> out;
    for (const auto& entry : std::filesystem::directory_iterator(test::genDir() + "/catalog")) {
        const auto text = test::readBytes(entry.path().string());
        const std::string json(text.begin(), text.end());
        const std::regex field(R"re("id":"([a-z0-9]+)".*?"dur":([0-9.]+))re");
        for (std::sregex_iterator it(json.begin(), json.end(), field), end; it != end; ++it) {
            out[(*it)[1]] = std::stod((*it)[2]);
        }
    }
    return out;
}

TEST(GeneratedMp3, SongsAreStereoVbrOfTheirCatalogueLengthUnder3MB) {
    const auto durations = catalogueDurations();
    std::size_t total = 0;
    double meanKbps = 0;
    for (const SongPlan& p : songPlans()) {
        const std::string path = test::genDir() + "/audio/" + p.id + ".mp3";
        const auto bytes = test::readBytes(path);
        ASSERT_FALSE(bytes.empty()) << path;
        const auto m = test::parseMp3(bytes);
        const double kbps = expectFormat(m, bytes.size(), p.id);
        EXPECT_GE(kbps, 120) << p.id;
        EXPECT_LE(kbps, 180) << p.id;
        meanKbps += kbps / double(songPlans().size());
        ASSERT_TRUE(durations.count(p.id)) << p.id;
        EXPECT_GE(m.seconds(), durations.at(p.id)) << p.id;
        EXPECT_LT(m.seconds(), durations.at(p.id) + 0.001) << p.id;
        EXPECT_GE(m.seconds(), 90.0) << p.id;
        EXPECT_LE(m.seconds(), 150.0) << p.id;
        EXPECT_LE(bytes.size(), 3'000'000u) << p.id;
        total += bytes.size();
    }
    EXPECT_GE(meanKbps, 130);
    EXPECT_LE(meanKbps, 170);
    EXPECT_LT(total, 170'000'000u) << "songs alone leave too little of the site's 200 MB";
}

TEST(GeneratedMp3, ResultLoopsAreVbrOfTheirLength) {
    const std::vector<std::pair<std::string, double>> loops = {
        {"milthm", 47.0}, {"skeai", 44.4}, {"phigros", 27.5}};
    for (const auto& [name, seconds] : loops) {
        const auto bytes = test::readBytes(test::genDir() + "/end/" + name + ".mp3");
        ASSERT_FALSE(bytes.empty()) << name;
        const auto m = test::parseMp3(bytes);
        expectFormat(m, bytes.size(), name);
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
