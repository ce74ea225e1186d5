// A composed song: its layout in time (which the renderer needs for its sound palette) and
// the score every other step reads.
#pragma once

#include "music/arrangement.hpp"
#include "plan/plan.hpp"
#include "score/score.hpp"

#include <string>

namespace foundry {

struct Song {
    Arrangement arrangement;
    Score score;
};

Song composeSong(const SongPlan& plan);

// The result-screen loops: "milthm" (about 47.0 s), "skeai" (44.4 s), "phigros" (27.5 s).
struct LoopPlan {
    std::string name;
    double seconds;
    int bars;
    int tonic;
};

const std::vector<LoopPlan>& resultLoops();
Song composeLoop(const LoopPlan& loop);

} // namespace foundry
