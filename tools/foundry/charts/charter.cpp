#include "charts/charter.hpp"

#include "charts/chart_builder.hpp"
#include "charts/level.hpp"
#include "charts/steering.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace foundry {
namespace {

constexpr int kFirstNoteMs = 272;
constexpr int kEndMarginMs = 80;
constexpr int kLevelScanSteps = 24;
// How strongly notes may crowd into the loud sections while a level aim is sought; charts
// without an aim use the plain spread.
constexpr std::array<double, 5> kContrasts{0.0, 1.0, 2.0, 4.0, 7.0};
constexpr std::size_t kPlain = 1;

std::uint32_t idSeed(const std::string& id) {
    std::uint32_t h = 2166136261u;
    for (const unsigned char c : id) {
        h = (h ^ c) * 16777619u;
    }
    return h;
}

// How busy the music is, 0..1: section energy over time, and tempo.
double intensity(const Score& s) {
    double weighted = 0;
    double total = 0;
    for (const Section& sec : s.sections) {
        weighted += sec.energy * (sec.t1 - sec.t0);
        total += sec.t1 - sec.t0;
    }
    const double energy = total > 0 ? weighted / total : 0.5;
    // Tempo leads: a slow song charted as densely as a fast one reads as a wall of notes.
    const double tempo = std::clamp((s.bpm - 90.0) / 130.0, 0.0, 1.0);
    return std::clamp(0.3 * energy + 0.9 * tempo - 0.1, 0.0, 1.0);
}

struct Built {
    std::vector<ChartNote> notes;
    int level = 0;
};

Built build(const ChartSource& src, const DiffShape& shape, int diff, int entries, int holds,
            std::uint32_t seed, double dur) {
    Built b{buildChart(src, shape, diff, entries, holds, seed)};
    b.level = levelFor(measureLoad(b.notes, dur), shape);
    return b;
}

// Scans sizes and note spreads for charts whose computed level is the aim, preferring the
// plain spread and the size nearest to the natural one; the hold count moves to the ends of
// its range only when no chart at the natural count earns the aim. Falls back to the nearest
// level.
Built buildForLevel(const std::vector<ChartSource>& sources, const DiffShape& shape, int diff,
                    int natural, int holds, std::uint32_t seed, double dur, int aim) {
    Built best;
    double bestMiss = 1e18;
    const int span = shape.entries.hi - shape.entries.lo;
    for (const int h : {holds, shape.holds.lo, shape.holds.hi}) {
        for (std::size_t c = 0; c < sources.size(); ++c) {
            for (int k = 0; k <= kLevelScanSteps; ++k) {
                const int entries = shape.entries.lo + span * k / kLevelScanSteps;
                Built b = build(sources[c], shape, diff, entries, h, seed, dur);
                const double miss = std::abs(b.level - aim) * 1e6 +
                                    std::abs(kContrasts[c] - kContrasts[kPlain]) * 1e3 +
                                    std::abs(entries - natural);
                if (miss < bestMiss) {
                    bestMiss = miss;
                    best = std::move(b);
                }
            }
        }
        if (best.level == aim) {
            break;
        }
    }
    return best;
}

} // namespace

ChartSet makeCharts(const Score& score, const SongPlan& plan) {
    const int durMs = static_cast<int>(std::floor(score.dur * 1000.0 + 1e-6));
    const std::vector<Onset> onsets = collectOnsets(score, kFirstNoteMs, durMs - kEndMarginMs);
    std::vector<ChartSource> sources;
    for (const double contrast : kContrasts) {
        sources.push_back(chartSource(onsets, durMs, contrast));
    }
    const ChartSource& plain = sources[kPlain];
    const double dur = durMs / 1000.0;
    const double busy = intensity(score);
    ChartSet set;
    for (int diff = 0; diff < (plan.expert ? 4 : 3); ++diff) {
        const DiffShape& shape = diffShape(plan.pack, diff);
        const ChartAim aim = chartAim(plan.id, diff);
        const std::uint32_t seed = idSeed(plan.id) + static_cast<std::uint32_t>(diff) * 7919u;
        const int holdSpan = shape.holds.hi - shape.holds.lo + 1;
        const int holds =
            aim.holds >= 0 ? aim.holds : shape.holds.lo + static_cast<int>(seed % holdSpan);
        const int natural =
            aim.entries > 0
                ? aim.entries
                : shape.entries.lo +
                      static_cast<int>(std::lround(busy * (shape.entries.hi - shape.entries.lo)));
        Built b = aim.level > 0 && aim.entries == 0
                      ? buildForLevel(sources, shape, diff, natural, holds, seed, dur, aim.level)
                      : build(plain, shape, diff, natural, holds, seed, dur);
        set.charts.push_back(Chart{std::string(kDiffKeys[diff]), std::move(b.notes), b.level});
    }
    return set;
}

} // namespace foundry
