// The content report: per song and chart the figures that say whether the charts can be
// trusted, per pack and difficulty how well levels follow them, and the sound's figures.
#pragma once

#include "charts/charter.hpp"
#include "plan/plan.hpp"
#include "score/score.hpp"

#include <ostream>
#include <string>
#include <vector>

namespace foundry {

// plans, scores and charts are index-aligned; `only` limits the per-chart rows to one song id
// when not empty. `soundTable` is the sound side's printed table of figures measured on the
// rendered files (similarity, stereo, spectrum, encoding, silence); it is printed before the
// summaries when given.
void writeReport(std::ostream& out, const std::vector<SongPlan>& plans,
                 const std::vector<Score>& scores, const std::vector<ChartSet>& charts,
                 const std::string& soundTable, const std::string& only);

} // namespace foundry
