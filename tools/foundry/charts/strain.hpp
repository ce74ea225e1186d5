// How hard a chart is to play: a strain curve over time and the rating drawn from it.
#pragma once

#include "charts/charter.hpp"

#include <vector>

namespace foundry {

// Strain is in "effective notes per second": a steady stream of single taps, alternating
// hands, no holds, at r notes/s settles at a strain of r.
struct StrainFigures {
    double rating = 0;      // half the curve's 95th percentile, half twice busierHandDensity
    double peak = 0;        // the curve's maximum
    double meanDensity = 0; // entries per second between the first and the last note
    double peakDensity = 0; // most entries in any 2 s window, per second
};

// One weight per note: what pressing it costs, given the notes before it.
std::vector<double> noteCosts(const std::vector<ChartNote>& notes);

// The strain every 0.1 s from the first note to the last one's end: twice the busier hand's.
std::vector<double> strainCurve(const std::vector<ChartNote>& notes);

// The 95th percentile, over the chart, of the busier hand's notes per second within 2 s.
double busierHandDensity(const std::vector<ChartNote>& notes);

StrainFigures strainFigures(const std::vector<ChartNote>& notes);

// The busiest 2 s stretch may be at most this many times the chart's mean density.
inline constexpr double kPeakDensityCap = 2.2;
inline constexpr double kPeakWindow = 2.0;
// A chart's strain peak stays within this many times its rating: no spike far above the rest.
inline constexpr double kPeakStrainBand = 1.75;

} // namespace foundry
