// Composes one song: its tempo, form and every event it sounds.
#pragma once

#include "plan/plan.hpp"
#include "score/score.hpp"

namespace foundry {

Score compose(const SongPlan& plan);

} // namespace foundry
