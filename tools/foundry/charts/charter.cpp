#include "charts/charter.hpp"

#include "charts/chart_builder.hpp"
#include "charts/chart_figures.hpp"
#include "charts/strain.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

namespace foundry {
namespace {

constexpr int kFirstNoteMs = 272;
constexpr int kEndMarginMs = 80;
constexpr int kSizeSteps = 8;
// How strongly notes may crowd into the loud sections; the plain spread is preferred.
constexpr std::array<double, 4> kContrasts{0.0, 1.0, 2.5, 5.0};
constexpr std::size_t kPlain = 1;
// A chart of fixed size reaches its rating through its share of chords.
constexpr std::array<double, 5> kChordScales{0.5, 1.0, 1.5, 2.0, 3.0};

// The catalogue's extremes, built at exactly these sizes.
struct FixedSize {
    std::string_view id;
    int diff;
    int entries;
    int holds; // -1: the usual choice
};

constexpr std::array<FixedSize, 4> kFixedSizes{{
    {"thanks", 0, 96, -1},
    {"cereris", 2, 958, 18},
    {"exo", 3, 1206, 18},
    {"credits", 3, 740, -1},
}};

std::optional<FixedSize> fixedSize(std::string_view id, int diff) {
    for (const FixedSize& f : kFixedSizes) {
        if (f.id == id && f.diff == diff) {
            return f;
        }
    }
    return std::nullopt;
}

std::uint32_t idSeed(const std::string& id) {
    std::uint32_t h = 2166136261u;
    for (const unsigned char c : id) {
        h = (h ^ c) * 16777619u;
    }
    return h;
}

struct Variant {
    std::size_t contrast = kPlain;
    int entries = 0;
    double chordScale = 1;
    int spare = 0;
    bool fewestHolds = false; // the pack's fewest holds in place of the usual count
    int crowded = 0;          // 1: more notes per moment than the difficulty's, 2: and more quads,
                              // 3: and quads side by side
};

// More chord notes than the difficulty's, then more quads, then quads side by side, are last
// resorts: only for a song whose audible onsets are too few for the size it must have, each
// tried only when nothing before it makes that size. More chord notes alone, at the least
// size, is also what a song too sparse to reach its band takes (it weighs under a build outside
// its band, charts/chart_book.cpp): an expert whose music runs out of onsets still rates above
// every hard of its pack.
constexpr double kCrowdedPerMoment = 4.0;
constexpr std::array<double, 4> kCrowdedQuads{0, 0.04, 0.15, 1.0};
constexpr std::array<double, 4> kCrowdedBias{0, 90.0, 2000.0, 3000.0};
// Below a build outside its band (charts/chart_book.cpp), above every matter of taste.
constexpr double kMissedRunsBias = 60.0;

// A free size is scanned over the pack's range, and its ends reach further with more chords
// (easier: a chord costs less than the notes it replaces) or fewer; a fixed size is met by
// varying the chords, the spare notes and the holds (every hold is a note the thinning keeps).
std::vector<Variant> variants(const DiffShape& shape, const std::optional<FixedSize>& fixed) {
    std::vector<Variant> out;
    for (std::size_t c = 0; c < kContrasts.size(); ++c) {
        if (fixed) {
            for (const double scale : kChordScales) {
                for (const int spare : {fixed->entries / 8, fixed->entries / 2}) {
                    for (const bool fewest : {false, true}) {
                        out.push_back({c, fixed->entries, scale, spare, fewest});
                    }
                }
            }
            continue;
        }
        for (int k = 0; k <= kSizeSteps; ++k) {
            const int span = shape.entries.hi - shape.entries.lo;
            const int entries = shape.entries.lo + span * k / kSizeSteps;
            out.push_back({c, entries, 1.0, entries / 8});
        }
        out.push_back({c, shape.entries.lo, 2.0, shape.entries.lo / 8});
        out.push_back({c, shape.entries.lo, 3.0, shape.entries.lo / 8});
        out.push_back({c, shape.entries.hi, 0.5, shape.entries.hi / 8});
    }
    if (shape.quadShare > 0) {
        const int entries = fixed ? fixed->entries : shape.entries.lo;
        for (std::size_t c = 0; c < kContrasts.size(); ++c) {
            for (const int level : {1, 2, 3}) {
                out.push_back({c, entries, 2.0, entries / 8, false, level});
            }
        }
    }
    return out;
}

// Everything the charts of one song are built from.
struct Material {
    std::vector<Onset> onsets;  // not weak: what easy and normal take
    std::vector<Onset> audible; // not faint: what hard and expert may take
    std::vector<ChartSource> sources;
    std::vector<ChartSource> audibleSources;
    std::vector<ChartSource> streamSources; // expert's: sixteenths weigh more
};

// Expert keeps the music's runs whole, as sixteenth streams and bursts.
constexpr double kExpertSixteenths = 3.0;

Material material(const Score& score, int durMs) {
    Material w;
    w.onsets = collectOnsets(score, kFirstNoteMs, durMs - kEndMarginMs);
    // Easy and normal notes go only where the player hears something stand out; hard and
    // expert may also run along what is quieter but heard.
    w.audible = w.onsets;
    std::erase_if(w.onsets, [](const Onset& o) { return o.weak; });
    std::erase_if(w.audible, [](const Onset& o) { return o.faint; });
    for (const double contrast : kContrasts) {
        w.sources.push_back(chartSource(w.onsets, durMs, contrast));
        w.audibleSources.push_back(chartSource(w.audible, durMs, contrast));
        w.streamSources.push_back(chartSource(w.audible, durMs, contrast, kExpertSixteenths));
    }
    return w;
}

int durMsOf(const Score& score) {
    return static_cast<int>(std::floor(score.dur * 1000.0 + 1e-6));
}

std::vector<ChartNote> buildVariant(const Material& w, const SongPlan& plan, int diff,
                                    const Variant& v) {
    DiffShape shape = diffShape(plan.pack, diff);
    shape.chordShare *= v.chordScale;
    if (v.crowded > 0) {
        shape.perMoment = kCrowdedPerMoment;
        shape.quadShare = kCrowdedQuads[std::size_t(v.crowded)];
    }
    const std::optional<FixedSize> fixed = fixedSize(plan.id, diff);
    const std::uint32_t seed = idSeed(plan.id) + static_cast<std::uint32_t>(diff) * 7919u;
    const int holdSpan = shape.holds.hi - shape.holds.lo + 1;
    const int holds = fixed && fixed->holds >= 0 ? fixed->holds
                      : v.fewestHolds            ? shape.holds.lo
                                      : shape.holds.lo + static_cast<int>(seed % holdSpan);
    const auto& sources = diff == 3 ? w.streamSources : diff == 2 ? w.audibleSources : w.sources;
    return buildChart(sources[v.contrast], shape, diff, v.entries, v.spare, holds, seed);
}

int diffCount(const SongPlan& plan) {
    return plan.expert ? 4 : 3;
}

} // namespace

std::vector<std::vector<ChartOption>> chartOptions(const Score& score, const SongPlan& plan) {
    const Material w = material(score, durMsOf(score));
    std::vector<std::vector<ChartOption>> out;
    for (int diff = 0; diff < diffCount(plan); ++diff) {
        const DiffShape& shape = diffShape(plan.pack, diff);
        const std::optional<FixedSize> fixed = fixedSize(plan.id, diff);
        std::vector<ChartOption>& options = out.emplace_back();
        for (const Variant& v : variants(shape, fixed)) {
            const std::vector<ChartNote> notes = buildVariant(w, plan, diff, v);
            const int size = static_cast<int>(notes.size());
            const bool sized = fixed ? size == fixed->entries
                                     : size >= shape.entries.lo && size <= shape.entries.hi;
            const StrainFigures f = strainFigures(notes);
            const PatternFigures p = patternFigures(notes, {}, score.bpm);
            // The thinning can leave a stretch too dense, a spike of strain, holds mostly of one
            // length or more chord notes than the difficulty's only where every note is kept on
            // purpose; such a build is used only when every build breaks a cap, and then the
            // one nearest its caps.
            const double over =
                std::max(0.0, f.peakDensity / (kPeakDensityCap * f.meanDensity) - 1.0) +
                std::max(0.0, f.peak / (kPeakStrainBand * f.rating) - 1.0) +
                std::max(0.0, p.commonHoldShare - kUnusableHoldShare) +
                (v.crowded > 0 ? 0.0
                               : std::max(0.0, p.notesPerMoment / shape.perMoment - 1.0) +
                                     std::max(0.0, p.quadShare - shape.quadShare));
            const double excess = over > 1e-9 ? over : 0.0;
            // An expert that leaves the music's runs unplayed is used only when every build does.
            const RunFigures runs =
                diff == 3 ? runFigures(notes, w.audible, score.bpm, score.beatOff) : RunFigures{};
            const bool missesRuns =
                runs.gaps >= kRunGapsCounted && runs.sixteenthShare < kExpertRunShare;
            options.push_back({f.rating,
                               0.02 * std::abs(kContrasts[v.contrast] - kContrasts[kPlain]) +
                                   0.05 * std::abs(std::log2(v.chordScale)) +
                                   kCrowdedBias[std::size_t(v.crowded)] +
                                   (missesRuns ? kMissedRunsBias : 0.0),
                               busierHandDensity(notes), f.peakDensity, f.meanDensity, excess,
                               sized, sized && excess == 0.0, v.crowded > 0});
        }
    }
    return out;
}

ChartSet makeCharts(const Score& score, const SongPlan& plan, const std::vector<int>& chosen) {
    const Material w = material(score, durMsOf(score));
    ChartSet set;
    for (int diff = 0; diff < diffCount(plan); ++diff) {
        const std::vector<Variant> all =
            variants(diffShape(plan.pack, diff), fixedSize(plan.id, diff));
        std::vector<ChartNote> notes = buildVariant(w, plan, diff, all.at(chosen.at(diff)));
        const double rating = strainFigures(notes).rating;
        set.charts.push_back(Chart{std::string(kDiffKeys[diff]), std::move(notes), rating});
    }
    return set;
}

} // namespace foundry
