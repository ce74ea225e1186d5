// Builds one chart of a chosen size from a song's onsets.
#pragma once

#include "charts/chart_shape.hpp"
#include "charts/charter.hpp"
#include "charts/onsets.hpp"

#include <cstdint>
#include <vector>

namespace foundry {

struct ChartSource {
    const std::vector<Onset>* onsets = nullptr;
    std::vector<int> bySalience; // onset indices, strongest first
    int durMs = 0;
};

ChartSource chartSource(const std::vector<Onset>& onsets, int durMs);

// Notes in ascending time, ties by lane; as close to `entries` entries and `holds` holds as
// the song's onsets allow.
std::vector<ChartNote> buildChart(const ChartSource& source, const DiffShape& shape, int diff,
                                  int entries, int holds, std::uint32_t seed);

} // namespace foundry
