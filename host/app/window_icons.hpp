#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace veloxa::app {

// The six window icon images (16 to 256 pixels) embedded in the executable; an image that is
// missing from the build is left out.
std::vector<std::span<const std::byte>> windowIcons();

} // namespace veloxa::app
