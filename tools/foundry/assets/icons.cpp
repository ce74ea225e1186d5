#include "assets/icons.hpp"

#include "assets/png_file.hpp"
#include "assets/raster.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace foundry {
namespace {

constexpr std::array<unsigned, 4> kLaneColors{0x42e8ff, 0x9d7bff, 0xff5fc8, 0xffcf4d};
constexpr std::array<double, 4> kNoteY{0.31, 0.45, 0.22, 0.53}; // share of the size
constexpr std::array<int, 6> kWindowSizes{16, 32, 48, 64, 128, 256};

struct Box {
    double x0, y0, x1, y1;
};

// Whole-pixel edges keep the small icons sharp; large ones are barely moved.
Box snapped(Box b) {
    return {std::round(b.x0), std::round(b.y0), std::round(b.x1), std::round(b.y1)};
}

Field boxField(const Box& b, double radius) {
    return roundedRect((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2, (b.x1 - b.x0) / 2, (b.y1 - b.y0) / 2,
                       std::min(radius, (b.x1 - b.x0) / 2));
}

// The drawing adapts to the size: tiny icons drop the notes and the border and keep every
// lane at least two pixels wide with clear gaps; large ones get softer, wider glows.
Canvas drawIcon(int size) {
    const double s = size;
    const bool tiny = size < 32;
    Canvas c = blankCanvas(size);
    const double inset = tiny ? 0 : std::round(s * 0.03);
    const Field tile = roundedRect(s / 2, s / 2, s / 2 - inset, s / 2 - inset, s * 0.22);
    const Field everywhere = [](double, double) { return -1.0; };
    fillGradient(c, tile, hexColor(0x111b3d), hexColor(0x05060f));
    if (!tiny) {
        const double w = std::max(1.0, s * 0.012);
        const Field ring = [=](double x, double y) { return std::abs(tile(x, y) + w / 2) - w / 2; };
        fill(c, ring, everywhere, hexColor(0x82beff), 0.35f);
    }
    const double glowR = std::max(0.9, s * 0.04);
    const double laneW = std::max(2.0, s * 0.075);
    const double pitch = tiny ? 3.0 : s * 0.16;
    const double left = s / 2 - 1.5 * pitch;
    const double top = std::round(s * (tiny ? 0.16 : 0.15));
    const double bottom = s - top;
    const double judgeY = s * 0.70;
    const double judgeH = std::max(tiny ? 1.0 : 2.0, s * 0.028);
    for (int i = 0; i < 4; ++i) {
        const double cx = left + i * pitch;
        const Rgb color = hexColor(kLaneColors[i]);
        const Field lane = boxField(snapped({cx - laneW / 2, top, cx + laneW / 2, bottom}), 0);
        glow(c, lane, tile, color, tiny ? 0.18f : 0.28f, glowR);
        fill(c, lane, tile, color, tiny ? 0.85f : 0.72f);
        if (!tiny) {
            // Small icons keep notes barely wider than their lane so the gaps stay open.
            const double noteW = size < 64 ? laneW + 2.0 : std::min(pitch * 0.9, laneW * 2.0);
            const double noteH = std::max(2.0, s * 0.045);
            const double ny = s * kNoteY[i];
            const Field note =
                boxField(snapped({cx - noteW / 2, ny - noteH / 2, cx + noteW / 2, ny + noteH / 2}),
                         noteH * 0.35);
            glow(c, note, tile, color, size < 64 ? 0.35f : 0.6f, glowR);
            fill(c, note, tile, color, 1.0f);
        }
    }
    const Field line = boxField(snapped({left - pitch * 0.75, judgeY - judgeH / 2,
                                         left + 3.75 * pitch, judgeY + judgeH / 2}),
                                judgeH / 2);
    glow(c, line, tile, hexColor(0x42e8ff), tiny ? 0.3f : 0.55f, glowR * 1.4);
    fill(c, line, tile, hexColor(0xeafcff), 1.0f);
    return c;
}

} // namespace

void writeIcons(const std::filesystem::path& genDir) {
    const std::filesystem::path dir = genDir / "icons";
    writePng(dir / "page-128.png", drawIcon(128));
    writePng(dir / "page-180.png", drawIcon(180));
    for (const int n : kWindowSizes) {
        writePng(dir / ("window-" + std::to_string(n) + ".png"), drawIcon(n));
    }
}

} // namespace foundry
