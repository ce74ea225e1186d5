// The pack-wide steps of charting: where each song's charts aim within its pack's rating
// bands, and the levels the charts' ratings earn within their pack.
#pragma once

#include "charts/charter.hpp"

#include <vector>

namespace foundry {

// Per song, 0..1 within its pack: busier music (tempo, then section energy) aims higher.
std::vector<double> chartPositions(const std::vector<SongPlan>& plans,
                                   const std::vector<Score>& scores);

// Per pack and difficulty one linear map from the lowest rating to the lowest level of the
// range and the highest to the highest, rounded; a lone chart takes the range's low end.
void assignLevels(const std::vector<SongPlan>& plans, std::vector<ChartSet>& sets);

// Every song's charts with their levels, built on `jobs` threads; index-aligned with plans.
// Each pack's difficulties get bands of ratings that do not overlap, and each chart is built
// the way whose rating lies nearest its song's position in its band.
std::vector<ChartSet> makeAllCharts(const std::vector<SongPlan>& plans,
                                    const std::vector<Score>& scores, int jobs);

} // namespace foundry
