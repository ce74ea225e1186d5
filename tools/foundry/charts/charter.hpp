// Turns a composed score into the song's charts, picking notes from the events it sounds.
#pragma once

#include "plan/plan.hpp"
#include "score/score.hpp"

#include <string>
#include <vector>

namespace foundry {

struct ChartNote {
    double t = 0;    // seconds, at most three decimals
    int lane = 0;    // 0..3
    double hold = 0; // 0 for a tap, else the hold length in seconds
};

struct Chart {
    std::string diff; // "easy", "normal", "hard", "expert"
    std::vector<ChartNote> notes;
    double rating = 0; // how hard the chart is to play (charts/strain.hpp)
    int level = 0;     // set pack-wide from the ratings (charts/chart_book.hpp)
};

struct ChartSet {
    std::vector<Chart> charts; // easy, normal, hard, then expert when the song has one
};

// One way of building a chart (note spread, size, chord share) and the rating it earns.
struct ChartOption {
    double rating = 0;
    double bias = 0;      // small cost of leaving the plain spread and the usual chord share
    double hand = 0;      // the busier hand's 95th-percentile density (charts/strain.hpp)
    double peak = 0;      // the densest 2 s, per second
    double density = 0;   // entries per second between the first and the last note
    double excess = 0;    // how far past its caps the build goes, summed as shares; 0 if none
    bool sized = false;   // the build has the difficulty's size
    bool usable = false;  // and keeps every cap (density, strain peak, hold lengths, chords)
    bool crowded = false; // a last resort: more chord notes than the difficulty's
};

// Per difficulty (easy, normal, hard, expert when the song has one), every way to build it.
std::vector<std::vector<ChartOption>> chartOptions(const Score& score, const SongPlan& plan);

// The charts built the chosen ways, one option index per difficulty.
ChartSet makeCharts(const Score& score, const SongPlan& plan, const std::vector<int>& chosen);

} // namespace foundry
