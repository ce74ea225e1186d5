// Writes the pack catalogues and chart blocks into the generated folder.
#pragma once

#include "charts/charter.hpp"

#include <filesystem>
#include <vector>

namespace foundry {

// plans, scores and charts are index-aligned with songPlans().
void writeCatalogs(const std::vector<SongPlan>& plans, const std::vector<Score>& scores,
                   const std::vector<ChartSet>& charts, const std::filesystem::path& genDir);

} // namespace foundry
