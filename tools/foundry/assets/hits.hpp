// The five built-in hit samples, written as WAV files.
#pragma once

#include <filesystem>

namespace foundry {

void writeHitSamples(const std::filesystem::path& genDir);

} // namespace foundry
