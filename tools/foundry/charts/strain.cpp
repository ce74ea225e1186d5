#include "charts/strain.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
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
// How much of the rating is the busier hand's plain count of notes (its 95th-percentile density
// in 2 s, doubled like its strain) beside what its strain adds for patterns.
constexpr double kCountShare = 0.5;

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

namespace {

// Each hand's strain every 0.1 s over [from, to]: a note's cost and a hold's release push the
// curve of the hand that plays them.
std::array<std::vector<double>, 2> handCurves(const std::vector<ChartNote>& notes, double from,
                                              double to) {
    const std::vector<double> costs = noteCosts(notes);
    std::array<std::vector<std::pair<double, double>>, 2> pushes; // time, cost, per hand
    for (std::size_t i = 0; i < notes.size(); ++i) {
        auto& hand = pushes[std::size_t(notes[i].lane / 2)];
        hand.emplace_back(notes[i].t, costs[i]);
        if (notes[i].hold > 0) {
            hand.emplace_back(endOf(notes[i]), kRelease);
        }
    }
    std::array<std::vector<double>, 2> curves;
    for (std::size_t h = 0; h < 2; ++h) {
        std::sort(pushes[h].begin(), pushes[h].end());
        double strain = 0;
        double at = from;
        std::size_t next = 0;
        for (double t = from; t <= to + 1e-9; t += kStep) {
            strain *= std::exp(-(t - at) / kMemory);
            at = t;
            for (; next < pushes[h].size() && pushes[h][next].first <= t + 1e-9; ++next) {
                strain += pushes[h][next].second *
                          std::exp(-(t - pushes[h][next].first) / kMemory) / kMemory;
            }
            curves[h].push_back(strain);
        }
    }
    return curves;
}

std::pair<double, double> spanOf(const std::vector<ChartNote>& notes) {
    double end = 0;
    for (const ChartNote& n : notes) {
        end = std::max(end, endOf(n));
    }
    return {notes.front().t, end};
}

std::vector<ChartNote> handNotes(const std::vector<ChartNote>& notes, int hand) {
    std::vector<ChartNote> out;
    std::copy_if(notes.begin(), notes.end(), std::back_inserter(out),
                 [&](const ChartNote& n) { return n.lane / 2 == hand; });
    return out;
}

double percentile(std::vector<double> values) {
    const auto rank = values.begin() + static_cast<long>(kPercentile * (values.size() - 1));
    std::nth_element(values.begin(), rank, values.end());
    return *rank;
}

} // namespace

std::vector<double> strainCurve(const std::vector<ChartNote>& notes) {
    if (notes.empty()) {
        return {};
    }
    const auto [from, to] = spanOf(notes);
    const auto [left, right] = handCurves(notes, from, to);
    std::vector<double> curve(left.size());
    for (std::size_t k = 0; k < curve.size(); ++k) {
        // Doubled, so a stream shared evenly between the hands keeps its notes-per-second scale.
        curve[k] = 2 * std::max(left[k], right[k]);
    }
    return curve;
}

double busierHandDensity(const std::vector<ChartNote>& notes) {
    if (notes.empty()) {
        return 0;
    }
    const auto [from, to] = spanOf(notes);
    std::vector<double> samples;
    std::array<std::size_t, 2> lo{0, 0};
    std::array<std::size_t, 2> hi{0, 0};
    const std::array<std::vector<ChartNote>, 2> hands{handNotes(notes, 0), handNotes(notes, 1)};
    const double half = kPeakWindow / 2;
    for (double t = from; t <= to + 1e-9; t += kStep) {
        double busiest = 0;
        for (int h = 0; h < 2; ++h) {
            const std::vector<ChartNote>& n = hands[h];
            while (hi[h] < n.size() && n[hi[h]].t < t + half) {
                ++hi[h];
            }
            while (lo[h] < hi[h] && n[lo[h]].t < t - half) {
                ++lo[h];
            }
            busiest = std::max(busiest, (hi[h] - lo[h]) / kPeakWindow);
        }
        samples.push_back(busiest);
    }
    return percentile(samples);
}

StrainFigures strainFigures(const std::vector<ChartNote>& notes) {
    StrainFigures f;
    std::vector<double> curve = strainCurve(notes);
    if (curve.empty()) {
        return f;
    }
    f.peak = *std::max_element(curve.begin(), curve.end());
    f.rating = (1 - kCountShare) * percentile(std::move(curve)) +
               kCountShare * 2 * busierHandDensity(notes);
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
