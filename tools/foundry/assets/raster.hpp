// A small anti-aliased rasteriser: shapes given as signed distance fields (in pixels,
// negative inside), filled by pixel coverage or spread as additive glow.
#pragma once

#include <array>
#include <functional>
#include <vector>

namespace foundry {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

Rgb hexColor(unsigned rgb);

// Premultiplied RGBA, row-major, one float quadruple per pixel.
struct Canvas {
    int size = 0;
    std::vector<std::array<float, 4>> px;
};

Canvas blankCanvas(int size);

using Field = std::function<double(double x, double y)>;

// Distance to a rounded rectangle given by its centre, half extents and corner radius.
Field roundedRect(double cx, double cy, double hw, double hh, double radius);

// Paints `color` over the canvas where the field is inside, with a one-pixel soft edge,
// limited to where `clip` is inside too.
void fill(Canvas& c, const Field& shape, const Field& clip, Rgb color, float alpha);

// Adds light around the shape, fading with distance over `radius` pixels.
void glow(Canvas& c, const Field& shape, const Field& clip, Rgb color, float strength,
          double radius);

// Vertical gradient fill from `top` to `bottom` inside the shape.
void fillGradient(Canvas& c, const Field& shape, Rgb top, Rgb bottom);

} // namespace foundry
