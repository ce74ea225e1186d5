// Writes a canvas as an 8-bit RGBA PNG.
#pragma once

#include "assets/raster.hpp"

#include <filesystem>

namespace foundry {

void writePng(const std::filesystem::path& path, const Canvas& canvas);

} // namespace foundry
