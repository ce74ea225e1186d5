#include "charts/chart_book.hpp"

#include "charts/chart_figures.hpp"
#include "charts/chart_shape.hpp"
#include "charts/strain.hpp"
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

// Levels the catalogue names: the 7-song pack's hard charts climb in three steps.
struct NamedLevel {
    std::string_view id;
    int diff;
    int level;
};
constexpr std::array<NamedLevel, 7> kNamedLevels{{
    {"loveletter", 2, 9},
    {"thanks", 2, 9},
    {"adofai", 2, 10},
    {"offbeats", 2, 10},
    {"midnight", 2, 10},
    {"pulse", 2, 11},
    {"windup", 2, 11},
}};

// How much a cut of the levels may leave the linear levels for a better ranking: a whole level
// on every chart weighs as much as a tenth of a rank correlation.
constexpr double kLinearPull = 0.1;

// The busier hand's density moves in steps of one note per 2 s window.
constexpr double kHandStep = 1.0 / kPeakWindow;

using Options = std::vector<std::vector<std::vector<ChartOption>>>; // [song][diff][way]

// Ratings keep this far inside their band, so neighbouring difficulties never touch.
constexpr double kMargin = 0.05;

// The ratings a song's builds of one difficulty reach while keeping every cap. The crowded
// builds, last resorts for a song too sparse for its size, count only when there is nothing
// else: a chart is not aimed at what only a wall of chords would reach.
std::pair<double, double> reach(const std::vector<ChartOption>& ways) {
    const bool plain = std::any_of(ways.begin(), ways.end(),
                                   [](const ChartOption& o) { return o.usable && !o.crowded; });
    double lo = 1e18;
    double hi = -1e18;
    for (const ChartOption& o : ways) {
        if (o.usable && (!plain || !o.crowded)) {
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

// What one chart aims at. Its song's place in the pack gives a rating within the difficulty's
// band and the busier hand's density at the same place of the span the pack's builds of that
// difficulty reach: a chart meant to rank higher is built both harder and busier for the hand.
// It stays clearly under the song's harder chart: in rating, in the busier hand, the densest
// 2 s and the mean density, so a harder difficulty is never the lighter chart to read.
struct Aim {
    double lo = 0;
    double hi = 0;
    double handLo = 0;
    double handHi = 0;
    double position = 0;
    double handAbove = 1e18;
    double peakAbove = 1e18;
    double densityAbove = 1e18;
    double ratingAbove = 1e18;
};

// A song's place, moved to the nearest level of the range: songs meant for one level aim at
// one rating and one density of the busier hand, so what a level means is the same for each.
double levelPlace(double position, Range level) {
    const int steps = level.hi - level.lo;
    return steps > 0 ? std::round(position * steps) / steps : position;
}

// A build outside the band, or not under the song's harder chart, is taken only when none is
// inside, the band weighing most. One that breaks a cap is taken only when every build does,
// and then one of the difficulty's size, so a song whose music defeats every cap still gets a
// chart of its size.
constexpr double kUnusable = 1e6;
constexpr double kOutsideBand = 100.0;
constexpr double kOverHarder = 50.0;
// An easier chart's notes per second stay at most this share of the harder one's, and the
// harder one is rated at least this many times as high.
constexpr double kClearlyLighter = 0.9;
constexpr double kClearlyHarder = 1.25;

int choose(const std::vector<ChartOption>& ways, const Aim& aim) {
    const auto [least, most] = reach(ways);
    const double place = aim.lo + aim.position * (aim.hi - aim.lo);
    const double target = least <= most ? std::clamp(place, least, most) : place;
    const double handTarget = aim.handLo + aim.position * (aim.handHi - aim.handLo);
    // A step of the hand's density weighs as much as the same share of the rating band.
    const double handScale =
        aim.handHi > aim.handLo ? (aim.hi - aim.lo) / (aim.handHi - aim.handLo) : 0.0;
    int best = 0;
    double bestMiss = 1e18;
    for (std::size_t k = 0; k < ways.size(); ++k) {
        const ChartOption& o = ways[k];
        // Past a cap, the build nearest its caps; over the harder chart, the least over it.
        const double unusable =
            (o.usable ? 0.0 : kUnusable * (1.0 + o.excess)) + (o.sized ? 0.0 : kUnusable);
        const double outside = o.rating < aim.lo || o.rating > aim.hi ? kOutsideBand : 0.0;
        const double overBy =
            std::max(0.0, o.hand / aim.handAbove - 1.0) +
            std::max(0.0, o.peak / aim.peakAbove - 1.0) +
            std::max(0.0, o.density / (kClearlyLighter * aim.densityAbove) - 1.0) +
            std::max(0.0, o.rating * kClearlyHarder / aim.ratingAbove - 1.0);
        const bool over = o.hand >= aim.handAbove || o.peak >= aim.peakAbove || overBy > 0.0;
        const double miss = unusable + outside + (over ? kOverHarder * (1.0 + overBy) : 0.0) +
                            std::abs(o.rating - target) +
                            handScale * std::abs(o.hand - handTarget) + o.bias;
        if (miss < bestMiss) {
            bestMiss = miss;
            best = int(k);
        }
    }
    return best;
}

// The busier hand's density the pack's charts of one difficulty span: the median of what each
// song's builds inside the band reach at least, and the median of what they reach at most,
// at least a step of the density per level apart.
std::pair<double, double> handSpan(const Options& options, const std::vector<std::size_t>& songs,
                                   std::size_t d, double lo, double hi, Range level) {
    std::vector<double> least;
    std::vector<double> most;
    for (const std::size_t i : songs) {
        if (d >= options[i].size()) {
            continue;
        }
        double a = 1e18;
        double b = -1e18;
        for (const ChartOption& o : options[i][d]) {
            if (o.usable && o.rating >= lo && o.rating <= hi) {
                a = std::min(a, o.hand);
                b = std::max(b, o.hand);
            }
        }
        if (b >= a) {
            least.push_back(a);
            most.push_back(b);
        }
    }
    if (least.empty()) {
        return {0, 0};
    }
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    // The density is counted in 2 s, in steps of half a note a second: where the span is
    // narrower than a step between each two levels, it is made that wide around its middle and
    // set on the steps, so each level aims at a step of its own.
    const double low = median(least);
    const double high = median(most);
    const double span = (level.hi - level.lo) * kHandStep;
    if (high - low >= span) {
        return {low, high};
    }
    const double from = std::floor((0.5 * (low + high) - 0.5 * span) / kHandStep + 0.5) * kHandStep;
    return {from, from + span};
}

// Levels, the linear way: the lowest rating takes the range's lowest level, the highest its
// highest, the rest by rounding in between; a lone chart takes the range's low end.
std::vector<int> linearLevels(const std::vector<Chart*>& byRating, Range level) {
    const double low = byRating.front()->rating;
    const double range = byRating.back()->rating - low;
    std::vector<int> out;
    for (const Chart* c : byRating) {
        const double x = range > 0 ? (c->rating - low) / range : 0.0;
        out.push_back(level.lo + static_cast<int>(std::lround(x * (level.hi - level.lo))));
    }
    return out;
}

// Levels for charts in rating order. They never fall as the rating rises and run from the
// range's lowest level to its highest, each used. Of the ways to cut the rating order so, the
// one is taken whose levels follow both the ratings (in value and in rank) and the busier
// hands' ranks best: the steps fall where the busier hand's density steps too, so a higher
// level asks more of the busier hand. With two levels, no chart above the step may be lighter
// for the busier hand than one below it. Near ties the cut nearest the linear levels wins. With
// fewer charts than levels, or equal ratings, the linear levels stand.
std::vector<int> levelSteps(const std::vector<Chart*>& byRating, Range level) {
    std::vector<int> linear = linearLevels(byRating, level);
    const std::size_t n = byRating.size();
    const std::size_t cuts = std::size_t(level.hi - level.lo);
    if (n <= cuts || cuts == 0) {
        return linear;
    }
    std::vector<double> rating;
    std::vector<double> hand;
    for (const Chart* c : byRating) {
        rating.push_back(c->rating);
        hand.push_back(busierHandDensity(c->notes));
    }
    std::vector<int> levels(n);
    std::vector<int> best = linear;
    double bestScore = -1e18;
    std::vector<std::size_t> at(cuts); // chart index where each level after the lowest begins
    const auto score = [&] {
        std::vector<double> lv(n);
        double off = 0;
        for (std::size_t k = 0, c = 0; k < n; ++k) {
            while (c < cuts && at[c] <= k) {
                ++c;
            }
            levels[k] = level.lo + int(c);
            lv[k] = levels[k];
            off += std::abs(levels[k] - linear[k]);
        }
        const double byRating = std::min(correlation(lv, rating), rankCorrelation(lv, rating));
        const double pull = kLinearPull * off / double(n);
        if (cuts >= 2) {
            return std::min(byRating, rankCorrelation(lv, hand)) - pull;
        }
        // With one step the ranks say only where it falls: the busier hand must not be lighter
        // above it than below.
        double lightestAbove = 1e18;
        double busiestBelow = -1e18;
        for (std::size_t k = 0; k < n; ++k) {
            if (levels[k] > level.lo) {
                lightestAbove = std::min(lightestAbove, hand[k]);
            } else {
                busiestBelow = std::max(busiestBelow, hand[k]);
            }
        }
        return byRating - pull - (lightestAbove < busiestBelow ? 1.0 : 0.0);
    };
    // Every strictly rising choice of cut points in 1 .. n-1, at gaps between unequal ratings.
    const auto search = [&](auto&& self, std::size_t c, std::size_t from) -> void {
        if (c == cuts) {
            const double s = score();
            if (s > bestScore) {
                bestScore = s;
                best = levels;
            }
            return;
        }
        for (std::size_t k = from; k + (cuts - c) <= n; ++k) {
            if (rating[k] > rating[k - 1]) {
                at[c] = k;
                self(self, c + 1, k + 1);
            }
        }
    };
    search(search, 0, 1);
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
    for (auto& [at, charts] : groups) {
        std::stable_sort(charts.begin(), charts.end(),
                         [](const Chart* a, const Chart* b) { return a->rating < b->rating; });
        const std::vector<int> levels = levelSteps(charts, diffShape(at.first, at.second).level);
        for (std::size_t k = 0; k < charts.size(); ++k) {
            charts[k]->level = levels[k];
        }
    }
    for (std::size_t i = 0; i < plans.size(); ++i) {
        for (const auto& [id, diff, level] : kNamedLevels) {
            if (plans[i].id == id && std::size_t(diff) < sets[i].charts.size()) {
                sets[i].charts[std::size_t(diff)].level = level;
            }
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
        std::array<std::pair<double, double>, 4> hands{};
        for (std::size_t d = 0; d < 4; ++d) {
            hands[d] = handSpan(options, songs, d, edges[d] + kMargin, edges[d + 1] - kMargin,
                                diffShape(pack, int(d)).level);
        }
        // Hardest first, so each easier chart is chosen under the one above it.
        for (const std::size_t i : songs) {
            chosen[i].assign(options[i].size(), 0);
            Aim aim;
            for (std::size_t d = options[i].size(); d-- > 0;) {
                aim.lo = edges[d] + kMargin;
                aim.hi = edges[d + 1] - kMargin;
                aim.handLo = hands[d].first;
                aim.handHi = hands[d].second;
                aim.position = levelPlace(positions[i], diffShape(pack, int(d)).level);
                const int k = choose(options[i][d], aim);
                chosen[i][d] = k;
                aim.handAbove = options[i][d][std::size_t(k)].hand;
                aim.peakAbove = options[i][d][std::size_t(k)].peak;
                aim.densityAbove = options[i][d][std::size_t(k)].density;
                aim.ratingAbove = options[i][d][std::size_t(k)].rating;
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
