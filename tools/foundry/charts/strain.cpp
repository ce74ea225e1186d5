#include "charts/strain.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace foundry {
namespace {

constexpr double kChordMember = 0.6; // a note pressed with others costs less than one alone
constexpr double kFastGap = 0.3;     // a hand or finger asked again sooner than this strains
constexpr double kHandWeight = 0.5;
constexpr double kJackWeight = 1.0;
constexpr double kHeldOtherHand = 1.2;
constexpr double kHeldSameHand = 1.35;
constexpr double kRelease = 0.3;
constexpr double kMemory = 1.5; // seconds over which strain fades to 1/e
constexpr double kStep = 0.1;
constexpr double kPercentile = 0.95;

double fast(double gap) {
    return std::max(0.0, 1.0 - gap / kFastGap);
}

double endOf(const ChartNote& n) {
    return n.t + n.hold;
}

} // namespace

std::vector<double> noteCosts(const std::vector<ChartNote>& notes) {
    std::vector<double> costs(notes.size(), 0.0);
    std::array<double, 2> handAt{-1e9, -1e9};
    std::array<double, 4> laneFree{-1e9, -1e9, -1e9, -1e9}; // last head, or hold end
    std::array<std::pair<double, double>, 4> held{};        // [start, end) of each lane's hold
    for (std::size_t first = 0; first < notes.size();) {
        std::size_t last = first;
        while (last < notes.size() && notes[last].t == notes[first].t) {
            ++last;
        }
        const double t = notes[first].t;
        for (std::size_t i = first; i < last; ++i) {
            const int lane = notes[i].lane;
            const int hand = lane / 2;
            double cost = (i == first ? 1.0 : kChordMember) + kHandWeight * fast(t - handAt[hand]) +
                          kJackWeight * fast(t - laneFree[lane]);
            double factor = 1.0;
            for (int other = 0; other < 4; ++other) {
                if (other != lane && held[other].first < t && t < held[other].second) {
                    factor = std::max(factor, other / 2 == hand ? kHeldSameHand : kHeldOtherHand);
                }
            }
            costs[i] = cost * factor;
        }
        for (std::size_t i = first; i < last; ++i) {
            const ChartNote& n = notes[i];
            handAt[n.lane / 2] = t;
            laneFree[n.lane] = endOf(n);
            if (n.hold > 0) {
                held[n.lane] = {t, endOf(n)};
            }
        }
        first = last;
    }
    return costs;
}

std::vector<double> strainCurve(const std::vector<ChartNote>& notes) {
    if (notes.empty()) {
        return {};
    }
    const std::vector<double> costs = noteCosts(notes);
    std::vector<std::pair<double, double>> pushes; // time, cost
    double end = 0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        pushes.emplace_back(notes[i].t, costs[i]);
        if (notes[i].hold > 0) {
            pushes.emplace_back(endOf(notes[i]), kRelease);
        }
        end = std::max(end, endOf(notes[i]));
    }
    std::sort(pushes.begin(), pushes.end());
    std::vector<double> curve;
    double strain = 0;
    double at = pushes.front().first;
    std::size_t next = 0;
    for (double t = at; t <= end + 1e-9; t += kStep) {
        strain *= std::exp(-(t - at) / kMemory);
        at = t;
        for (; next < pushes.size() && pushes[next].first <= t + 1e-9; ++next) {
            strain += pushes[next].second * std::exp(-(t - pushes[next].first) / kMemory) / kMemory;
        }
        curve.push_back(strain);
    }
    return curve;
}

StrainFigures strainFigures(const std::vector<ChartNote>& notes) {
    StrainFigures f;
    std::vector<double> curve = strainCurve(notes);
    if (curve.empty()) {
        return f;
    }
    f.peak = *std::max_element(curve.begin(), curve.end());
    const auto rank = curve.begin() + static_cast<long>(kPercentile * (curve.size() - 1));
    std::nth_element(curve.begin(), rank, curve.end());
    f.rating = *rank;
    const double span = std::max(notes.back().t - notes.front().t, kPeakWindow);
    f.meanDensity = notes.size() / span;
    std::size_t lo = 0;
    for (std::size_t hi = 0; hi < notes.size(); ++hi) {
        while (notes[hi].t - notes[lo].t >= kPeakWindow) {
            ++lo;
        }
        f.peakDensity = std::max(f.peakDensity, (hi - lo + 1) / kPeakWindow);
    }
    return f;
}

} // namespace foundry
