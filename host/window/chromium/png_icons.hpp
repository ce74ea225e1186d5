#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace veloxa::window::chromium {

// PNG images as one _NET_WM_ICON value: for each image its width, its height and then its
// pixels as 0xAARRGGBB, one per element (X11 takes 32-bit property data as longs). An image
// that does not decode is left out.
std::vector<unsigned long> iconProperty(const std::vector<std::span<const std::byte>>& images);

} // namespace veloxa::window::chromium
