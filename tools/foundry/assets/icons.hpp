// The page icons and the window icon set, rendered as PNG files.
#pragma once

#include <filesystem>

namespace foundry {

void writeIcons(const std::filesystem::path& genDir);

} // namespace foundry
