#include "charts/chart_book.hpp"

#include "charts/chart_shape.hpp"
#include "pipeline/parallel.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string_view>

namespace foundry {
namespace {

// The 7-song pack's charts climb in this order, so its hard levels come in three steps:
// two songs, three, two.
constexpr std::array<std::pair<std::string_view, double>, 7> kSmallPackOrder{{
    {"loveletter", 0.0},
    {"thanks", 0.08},
    {"adofai", 0.42},
    {"offbeats", 0.5},
    {"midnight", 0.58},
    {"pulse", 0.92},
    {"windup", 1.0},
}};

// How busy the music is: tempo leads, since a slow song charted as densely as a fast one
// reads as a wall of notes; section energy breaks near ties.
double intensity(const Score& s) {
    double weighted = 0;
    double total = 0;
    for (const Section& sec : s.sections) {
        weighted += sec.energy * (sec.t1 - sec.t0);
        total += sec.t1 - sec.t0;
    }
    const double energy = total > 0 ? weighted / total : 0.5;
    return s.bpm / 60.0 + 0.5 * energy;
}

using Options = std::vector<std::vector<std::vector<ChartOption>>>; // [song][diff][way]

// Ratings keep this far inside their band, so neighbouring difficulties never touch.
constexpr double kMargin = 0.05;

std::pair<double, double> reach(const std::vector<ChartOption>& ways) {
    double lo = 1e18;
    double hi = -1e18;
    for (const ChartOption& o : ways) {
        if (o.rating >= 0) {
            lo = std::min(lo, o.rating);
            hi = std::max(hi, o.rating);
        }
    }
    return {lo, hi};
}

// The rating bands of one pack, as edges: difficulty d owns [edges[d], edges[d + 1]). An edge
// lies midway between the highest rating that some chart of the easier difficulty cannot get
// below and the lowest that some chart of the harder one cannot get above, so every chart can
// reach its band whenever the pack allows it at all.
std::array<double, 5> bandEdges(const Options& options, const std::vector<std::size_t>& songs) {
    std::array<double, 5> edges{0, 0, 0, 0, 1e18};
    for (std::size_t d = 1; d < 4; ++d) {
        double floorBelow = 0;
        double ceilingAbove = 1e18;
        for (const std::size_t i : songs) {
            floorBelow = std::max(floorBelow, reach(options[i][d - 1]).first);
            if (d < options[i].size()) {
                ceilingAbove = std::min(ceilingAbove, reach(options[i][d]).second);
            }
        }
        edges[d] = ceilingAbove < 1e17 ? 0.5 * (floorBelow + ceilingAbove) : 1e17;
    }
    return edges;
}

// The way whose rating is nearest the song's place in the band, as far as its reach allows;
// a way outside the band is taken only when none is inside.
int choose(const std::vector<ChartOption>& ways, double lo, double hi, double position) {
    const auto [least, most] = reach(ways);
    const double target = std::clamp(lo + position * (hi - lo), least, most);
    int best = 0;
    double bestMiss = 1e18;
    for (std::size_t k = 0; k < ways.size(); ++k) {
        const ChartOption& o = ways[k];
        if (o.rating < 0) {
            continue;
        }
        const double outside = o.rating < lo || o.rating > hi ? 100.0 : 0.0;
        const double miss = outside + std::abs(o.rating - target) + o.bias;
        if (miss < bestMiss) {
            bestMiss = miss;
            best = int(k);
        }
    }
    return best;
}

} // namespace

std::vector<double> chartPositions(const std::vector<SongPlan>& plans,
                                   const std::vector<Score>& scores) {
    std::vector<double> positions(plans.size(), 0.0);
    std::map<int, std::vector<std::size_t>> packs;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        packs[plans[i].pack].push_back(i);
    }
    for (auto& [pack, songs] : packs) {
        std::stable_sort(songs.begin(), songs.end(), [&](std::size_t a, std::size_t b) {
            return intensity(scores[a]) < intensity(scores[b]);
        });
        for (std::size_t r = 0; r < songs.size(); ++r) {
            positions[songs[r]] = songs.size() > 1 ? double(r) / double(songs.size() - 1) : 0.5;
        }
    }
    for (std::size_t i = 0; i < plans.size(); ++i) {
        for (const auto& [id, at] : kSmallPackOrder) {
            if (plans[i].id == id) {
                positions[i] = at;
            }
        }
    }
    return positions;
}

void assignLevels(const std::vector<SongPlan>& plans, std::vector<ChartSet>& sets) {
    std::map<std::pair<int, int>, std::vector<Chart*>> groups; // (pack, diff) -> charts
    for (std::size_t i = 0; i < plans.size(); ++i) {
        for (std::size_t d = 0; d < sets[i].charts.size(); ++d) {
            groups[{plans[i].pack, int(d)}].push_back(&sets[i].charts[d]);
        }
    }
    for (const auto& [at, charts] : groups) {
        const Range level = diffShape(at.first, at.second).level;
        const auto [lo, hi] =
            std::minmax_element(charts.begin(), charts.end(), [](const Chart* a, const Chart* b) {
                return a->rating < b->rating;
            });
        const double low = (*lo)->rating;
        const double range = (*hi)->rating - low;
        for (Chart* c : charts) {
            const double x = range > 0 ? (c->rating - low) / range : 0.0;
            c->level = level.lo + static_cast<int>(std::lround(x * (level.hi - level.lo)));
        }
    }
}

std::vector<ChartSet> makeAllCharts(const std::vector<SongPlan>& plans,
                                    const std::vector<Score>& scores, int jobs) {
    std::vector<std::vector<std::vector<ChartOption>>> options(plans.size());
    parallelFor(int(plans.size()), jobs, [&](int i) {
        options[std::size_t(i)] = chartOptions(scores[std::size_t(i)], plans[std::size_t(i)]);
    });
    const std::vector<double> positions = chartPositions(plans, scores);
    std::vector<std::vector<int>> chosen(plans.size());
    for (int pack = 0; pack < 3; ++pack) {
        std::vector<std::size_t> songs;
        for (std::size_t i = 0; i < plans.size(); ++i) {
            if (plans[i].pack == pack) {
                songs.push_back(i);
            }
        }
        std::array<double, 5> edges = bandEdges(options, songs);
        // The hardest difficulty's band is open above; its songs' places are taken up to the
        // hardest build any of them has, so they spread over what they can reach and do not
        // all take their hardest.
        for (std::size_t d = 0; d < 4; ++d) {
            if (edges[d + 1] > 1e17) {
                double top = edges[d];
                for (const std::size_t i : songs) {
                    if (d < options[i].size()) {
                        top = std::max(top, reach(options[i][d]).second + kMargin);
                    }
                }
                edges[d + 1] = top;
                break;
            }
        }
        for (const std::size_t i : songs) {
            for (std::size_t d = 0; d < options[i].size(); ++d) {
                chosen[i].push_back(choose(options[i][d], edges[d] + kMargin,
                                           edges[d + 1] - kMargin, positions[i]));
            }
        }
    }
    std::vector<ChartSet> sets(plans.size());
    parallelFor(int(plans.size()), jobs, [&](int i) {
        const auto k = std::size_t(i);
        sets[k] = makeCharts(scores[k], plans[k], chosen[k]);
    });
    assignLevels(plans, sets);
    return sets;
}

} // namespace foundry
