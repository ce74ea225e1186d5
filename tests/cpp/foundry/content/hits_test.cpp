// The five hit samples as a decoder sees them: chunk layout, format, length and loudness.
#include "gen_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace foundry {
namespace {

struct Chunk {
    std::string id;
    std::string body;
};

std::uint32_t u32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    }
    return v;
}

std::uint16_t u16(const std::string& s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                      (static_cast<unsigned char>(s[at + 1]) << 8));
}

// Chunks of a RIFF body starting at `at`, each padded to an even length.
std::vector<Chunk> chunks(const std::string& s, std::size_t at) {
    std::vector<Chunk> out;
    while (at + 8 <= s.size()) {
        const std::uint32_t size = u32(s, at + 4);
        if (at + 8 + size > s.size()) {
            ADD_FAILURE() << "chunk " << s.substr(at, 4) << " runs past the file end";
            break;
        }
        out.push_back({s.substr(at, 4), s.substr(at + 8, size)});
        at += 8 + size + size % 2;
    }
    return out;
}

struct Row {
    std::string key;
    std::uint32_t rate;
    double seconds;
    double rmsDb;
    bool info;
};

TEST(HitSamples, FormatLengthAndLoudnessMatchTheirTable) {
    const std::vector<Row> rows{{"phigros", 44100, 0.123, -18, true},
                                {"air", 44100, 0.321, -26, true},
                                {"ice", 32000, 0.676, -15, false},
                                {"skeai", 32000, 0.536, -21, false},
                                {"milthm", 32000, 0.230, -13, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        const std::string file = test::readFile(test::genPath("hits/" + r.key + ".wav"));
        ASSERT_GE(file.size(), 12u);
        EXPECT_EQ(file.substr(0, 4), "RIFF");
        EXPECT_EQ(u32(file, 4), file.size() - 8);
        EXPECT_EQ(file.substr(8, 4), "WAVE");
        const std::vector<Chunk> cs = chunks(file, 12);
        std::vector<std::string> ids;
        for (const Chunk& c : cs) {
            ids.push_back(c.id);
        }
        const std::vector<std::string> layout =
            r.info ? std::vector<std::string>{"fmt ", "LIST", "data"}
                   : std::vector<std::string>{"fmt ", "data"};
        EXPECT_EQ(ids, layout);
        if (r.info) {
            EXPECT_EQ(cs[1].body.substr(0, 4), "INFO");
        }
        const std::string& fmt = cs.front().body;
        ASSERT_EQ(fmt.size(), 16u);
        EXPECT_EQ(u16(fmt, 0), 1); // PCM
        EXPECT_EQ(u16(fmt, 2), 1); // mono
        EXPECT_EQ(u32(fmt, 4), r.rate);
        EXPECT_EQ(u32(fmt, 8), r.rate * 2);
        EXPECT_EQ(u16(fmt, 12), 2);
        EXPECT_EQ(u16(fmt, 14), 16);
        const std::string& data = cs.back().body;
        const std::size_t n = data.size() / 2;
        EXPECT_NEAR(static_cast<double>(n) / r.rate, r.seconds, 0.001);
        double sum = 0;
        double peak = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double x = static_cast<std::int16_t>(u16(data, 2 * i)) / 32768.0;
            sum += x * x;
            peak = std::max(peak, std::abs(x));
        }
        ASSERT_GT(n, 0u);
        EXPECT_NEAR(10 * std::log10(sum / n), r.rmsDb, 1.0);
        EXPECT_GE(20 * std::log10(peak), -3.2);
    }
}

} // namespace
} // namespace foundry
