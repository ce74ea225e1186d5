// The pack-wide steps of charting: where each song's charts aim within its pack's rating
// bands, and the levels the charts' ratings earn within their pack.
#pragma once

#include "charts/charter.hpp"

#include <vector>

namespace foundry {

// Per song, 0..1 within its pack: busier music (tempo, then section energy) aims higher.
std::vector<double> chartPositions(const std::vector<SongPlan>& plans,
                                   const std::vector<Score>& scores);

// Per pack and difficulty, levels that rise with the rating over the whole range, stepping
// where the busier hand's density steps too (see levelSteps); a lone chart takes the range's
// low end, and the levels the catalogue names are kept.
void assignLevels(const std::vector<SongPlan>& plans, std::vector<ChartSet>& sets);

// Every song's charts with their levels, built on `jobs` threads; index-aligned with plans.
// Each pack's difficulties get bands of ratings that do not overlap, and each chart is built
// the way nearest its song's level in its band, in rating and in the busier hand's density,
// clearly under the song's harder chart.
std::vector<ChartSet> makeAllCharts(const std::vector<SongPlan>& plans,
                                    const std::vector<Score>& scores, int jobs);

} // namespace foundry
