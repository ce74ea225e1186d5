// A chart's level, computed from how hard the chart is to play.
#pragma once

#include "charts/chart_shape.hpp"
#include "charts/charter.hpp"

#include <vector>

namespace foundry {

struct ChartLoad {
    double density = 0;   // entries per second of song
    double peak = 0;      // entries per second in the busiest five-second window
    double chordRate = 0; // extra chord notes per charted time
    double holdLoad = 0;  // share of the song spent holding
};

ChartLoad measureLoad(const std::vector<ChartNote>& notes, double dur);

// One number for the load; grows with every component.
double loadScore(const ChartLoad& load);

// The load mapped into the pack's level range for the difficulty.
int levelFor(const ChartLoad& load, const DiffShape& shape);

} // namespace foundry
