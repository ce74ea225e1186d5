// Turns a composed score into the song's charts, picking notes from the events it sounds.
#pragma once

#include "plan/plan.hpp"
#include "score/score.hpp"

#include <map>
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
    int level = 0;
};

struct ChartSet {
    std::vector<Chart> charts; // easy, normal, hard, then expert when the song has one
};

ChartSet makeCharts(const Score& score, const SongPlan& plan);

} // namespace foundry
