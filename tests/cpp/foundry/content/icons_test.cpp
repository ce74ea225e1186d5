// The page and window icons decode at their sizes and show the lanes in their colours.
#include "gen_dir.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace foundry {
namespace {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    std::array<int, 4> at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

Image decode(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    Image img;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        ADD_FAILURE() << "cannot decode " << path << ": " << png.message;
        return img;
    }
    png.format = PNG_FORMAT_RGBA;
    img.width = static_cast<int>(png.width);
    img.height = static_cast<int>(png.height);
    img.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, img.rgba.data(), 0, nullptr)) {
        ADD_FAILURE() << "cannot decode " << path << ": " << png.message;
    }
    return img;
}

TEST(Icons, EveryIconDecodesAtItsSizeWithLanesInTheirColours) {
    const std::vector<std::pair<std::string, int>> icons{
        {"page-128", 128}, {"page-180", 180}, {"window-16", 16},   {"window-32", 32},
        {"window-48", 48}, {"window-64", 64}, {"window-128", 128}, {"window-256", 256}};
    // Each lane's pixel is nearer its own colour than any other lane's.
    const std::array<std::array<int, 3>, 4> kLanes{
        {{0x42, 0xe8, 0xff}, {0x9d, 0x7b, 0xff}, {0xff, 0x5f, 0xc8}, {0xff, 0xcf, 0x4d}}};
    for (const auto& [name, size] : icons) {
        SCOPED_TRACE(name);
        const Image img = decode(test::genPath("icons/" + name + ".png"));
        ASSERT_EQ(img.width, size);
        ASSERT_EQ(img.height, size);
        EXPECT_LT(img.at(0, 0)[3], 128) << "the rounded corner is see-through";
        EXPECT_EQ(img.at(size / 2, size / 8)[3], 255) << "the tile is opaque";
        // Below the notes and above the judgement line the row crosses the four lanes: the
        // runs of bright pixels along it, left to right, clear of the tile's rim.
        const int row = size * 62 / 100;
        const auto light = [&](int px) {
            const auto p = img.at(px, row);
            return p[0] + p[1] + p[2];
        };
        int brightest = 0;
        for (int px = 0; px < size; ++px) {
            brightest = std::max(brightest, light(px));
        }
        std::vector<int> x;
        int runStart = -1;
        for (int px = size / 10; px <= size - size / 10; ++px) {
            const bool lit = px < size - size / 10 && light(px) * 10 >= brightest * 7;
            if (lit && runStart < 0) {
                runStart = px;
            } else if (!lit && runStart >= 0) {
                x.push_back((runStart + px - 1) / 2);
                runStart = -1;
            }
        }
        ASSERT_EQ(x.size(), 4u);
        for (int lane = 0; lane < 4; ++lane) {
            const auto p = img.at(x[lane], row);
            int nearest = 0;
            long best = 1L << 40;
            for (int k = 0; k < 4; ++k) {
                const long d = (p[0] - kLanes[k][0]) * (p[0] - kLanes[k][0]) +
                               (p[1] - kLanes[k][1]) * (p[1] - kLanes[k][1]) +
                               (p[2] - kLanes[k][2]) * (p[2] - kLanes[k][2]);
                if (d < best) {
                    best = d;
                    nearest = k;
                }
            }
            EXPECT_EQ(nearest, lane) << "lane at x " << x[lane];
        }
    }
}

} // namespace
} // namespace foundry
