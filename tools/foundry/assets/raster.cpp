#include "assets/raster.hpp"

#include <algorithm>
#include <cmath>

namespace foundry {
namespace {

// Coverage of a pixel by a field: the distance at its centre through a one-pixel ramp.
float coverage(double d) {
    return static_cast<float>(std::clamp(0.5 - d, 0.0, 1.0));
}

void blend(std::array<float, 4>& p, Rgb color, float a) {
    p[0] = color.r * a + p[0] * (1 - a);
    p[1] = color.g * a + p[1] * (1 - a);
    p[2] = color.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

template <typename F> void eachPixel(Canvas& c, F&& f) {
    for (int y = 0; y < c.size; ++y) {
        for (int x = 0; x < c.size; ++x) {
            f(c.px[static_cast<std::size_t>(y) * c.size + x], x + 0.5, y + 0.5);
        }
    }
}

} // namespace

Rgb hexColor(unsigned rgb) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f};
}

Canvas blankCanvas(int size) {
    return Canvas{size, std::vector<std::array<float, 4>>(static_cast<std::size_t>(size) * size)};
}

Field roundedRect(double cx, double cy, double hw, double hh, double radius) {
    return [=](double x, double y) {
        const double qx = std::abs(x - cx) - hw + radius;
        const double qy = std::abs(y - cy) - hh + radius;
        const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
        return outside + std::min(std::max(qx, qy), 0.0) - radius;
    };
}

void fill(Canvas& c, const Field& shape, const Field& clip, Rgb color, float alpha) {
    eachPixel(c, [&](std::array<float, 4>& p, double x, double y) {
        const float a = alpha * coverage(shape(x, y)) * coverage(clip(x, y));
        if (a > 0) {
            blend(p, color, a);
        }
    });
}

void glow(Canvas& c, const Field& shape, const Field& clip, Rgb color, float strength,
          double radius) {
    eachPixel(c, [&](std::array<float, 4>& p, double x, double y) {
        const double d = std::max(shape(x, y), 0.0);
        const float a = strength * static_cast<float>(std::exp(-d * d / (radius * radius))) *
                        coverage(clip(x, y));
        p[0] = std::min(p[3], p[0] + color.r * a);
        p[1] = std::min(p[3], p[1] + color.g * a);
        p[2] = std::min(p[3], p[2] + color.b * a);
    });
}

void fillGradient(Canvas& c, const Field& shape, Rgb top, Rgb bottom) {
    eachPixel(c, [&](std::array<float, 4>& p, double x, double y) {
        const float k = static_cast<float>(y / c.size);
        const Rgb col{top.r + (bottom.r - top.r) * k, top.g + (bottom.g - top.g) * k,
                      top.b + (bottom.b - top.b) * k};
        const float a = coverage(shape(x, y));
        if (a > 0) {
            blend(p, col, a);
        }
    });
}

} // namespace foundry
