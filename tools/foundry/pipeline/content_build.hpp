// The whole content build: every song's audio and charts, the catalogues, result loops, hit
// samples and icons, then the stamp.
#pragma once

#include <filesystem>

namespace foundry {

void buildContent(const std::filesystem::path& out, int jobs);

} // namespace foundry
