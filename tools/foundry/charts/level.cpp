#include "charts/level.hpp"

#include <algorithm>
#include <cmath>

namespace foundry {
namespace {

constexpr double kWindow = 5.0;
// The level scale is anchored to a song of this length charted at the ends of the pack's
// entry range, with the usual peak-to-mean ratio of our charts at that difficulty.
constexpr double kReferenceDur = 121.0;

} // namespace

ChartLoad measureLoad(const std::vector<ChartNote>& notes, double dur) {
    ChartLoad load;
    if (notes.empty() || dur <= 0) {
        return load;
    }
    load.density = notes.size() / dur;
    std::size_t times = 0;
    double held = 0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        times += (i == 0 || notes[i].t != notes[i - 1].t) ? 1 : 0;
        held += notes[i].hold;
    }
    load.chordRate = static_cast<double>(notes.size() - times) / times;
    load.holdLoad = held / dur;
    std::size_t lo = 0;
    for (std::size_t hi = 0; hi < notes.size(); ++hi) {
        while (notes[hi].t - notes[lo].t >= kWindow) {
            ++lo;
        }
        load.peak = std::max(load.peak, (hi - lo + 1) / kWindow);
    }
    return load;
}

double loadScore(const ChartLoad& load) {
    return 0.7 * load.density + 0.3 * load.peak + 2.0 * load.chordRate + 1.5 * load.holdLoad;
}

int levelFor(const ChartLoad& load, const DiffShape& shape) {
    const auto reference = [&](int entries) {
        const double density = entries / kReferenceDur;
        const double holds = 0.5 * (shape.holds.lo + shape.holds.hi) * 0.5 / kReferenceDur;
        return loadScore({density, density * shape.peakRatio, shape.chordShare, holds});
    };
    const double lo = reference(shape.entries.lo);
    const double hi = reference(shape.entries.hi);
    const int span = shape.level.hi - shape.level.lo;
    if (span == 0 || hi <= lo) {
        return shape.level.lo;
    }
    const double at = (loadScore(load) - lo) / (hi - lo);
    const int level = shape.level.lo + static_cast<int>(std::lround(at * span));
    return std::clamp(level, shape.level.lo, shape.level.hi);
}

} // namespace foundry
