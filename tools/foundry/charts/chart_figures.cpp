#include "charts/chart_figures.hpp"

#include "charts/chart_shape.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

namespace foundry {
namespace {

int msOf(double t) {
    return static_cast<int>(std::lround(t * 1000.0));
}

void countJacks(const std::vector<ChartNote>& notes, const std::map<int, const Onset*>& at,
                PatternFigures& f) {
    std::array<int, 4> endMs{-1 << 30, -1 << 30, -1 << 30, -1 << 30};
    std::array<int, 4> sound{-1, -1, -1, -1};
    std::array<int, 4> run{1, 1, 1, 1};
    for (const ChartNote& n : notes) {
        const int ms = msOf(n.t);
        const auto o = at.find(ms);
        const int s = o == at.end() ? -1 : o->second->sound;
        if (ms - endMs[n.lane] < kJackGapMs) {
            ++f.jacks;
            f.offSoundJacks += s != sound[n.lane] ? 1 : 0;
            f.longestJack = std::max(f.longestJack, ++run[n.lane]);
        } else {
            run[n.lane] = 1;
        }
        endMs[n.lane] = ms + msOf(n.hold);
        sound[n.lane] = s;
    }
}

void countSteps(const std::vector<std::vector<int>>& moments, PatternFigures& f) {
    std::vector<int> runs;
    int run = 0;
    int last = -9;
    for (const std::vector<int>& lanes : moments) {
        if (lanes.size() != 1) {
            runs.push_back(run);
            run = 0;
            last = -9;
            continue;
        }
        if (std::abs(lanes[0] - last) <= 1) {
            ++run;
        } else {
            runs.push_back(run);
            run = 1;
        }
        last = lanes[0];
    }
    runs.push_back(run);
    std::erase(runs, 0);
    if (runs.empty()) {
        return;
    }
    std::sort(runs.begin(), runs.end());
    f.longestSteps = runs.back();
    f.medianSteps = runs[runs.size() / 2];
}

void countRhythm(const std::vector<int>& times, double bpm, PatternFigures& f) {
    if (times.size() < 2) {
        return;
    }
    int sixteenth = 0;
    int eighth = 0;
    int quarter = 0;
    int rest = 0;
    for (std::size_t i = 1; i < times.size(); ++i) {
        const double beats = (times[i] - times[i - 1]) / 1000.0 * bpm / 60.0;
        sixteenth += beats < kSixteenthBeats ? 1 : 0;
        eighth += std::abs(beats - 0.5) < 0.1 ? 1 : 0;
        quarter += std::abs(beats - 1.0) < 0.1 ? 1 : 0;
        rest += beats >= 1.9 ? 1 : 0;
    }
    const double gaps = static_cast<double>(times.size() - 1);
    f.sixteenthShare = sixteenth / gaps;
    f.eighthShare = eighth / gaps;
    f.quarterShare = quarter / gaps;
    f.restShare = rest / gaps;
}

void countChords(const std::vector<std::vector<int>>& moments, PatternFigures& f) {
    int entries = 0;
    int quads = 0;
    int run = 0;
    for (const std::vector<int>& lanes : moments) {
        entries += static_cast<int>(lanes.size());
        run = lanes.size() == 4 ? run + 1 : 0;
        quads += lanes.size() == 4 ? 1 : 0;
        f.longestQuadRun = std::max(f.longestQuadRun, run);
    }
    const double count = std::max<double>(1.0, static_cast<double>(moments.size()));
    f.notesPerMoment = entries / count;
    f.quadShare = quads / count;
}

void countHolds(const std::vector<ChartNote>& notes, PatternFigures& f) {
    std::map<int, int> lengths; // 10 ms steps -> holds
    int holds = 0;
    for (const ChartNote& n : notes) {
        if (n.hold > 0) {
            ++lengths[static_cast<int>(std::lround(n.hold * 100.0))];
            ++holds;
        }
    }
    f.holdLengths = static_cast<int>(lengths.size());
    int common = 0;
    for (const auto& [len, count] : lengths) {
        common = std::max(common, count);
    }
    f.commonHoldShare = holds > 0 ? static_cast<double>(common) / holds : 0.0;
}

} // namespace

PatternFigures patternFigures(const std::vector<ChartNote>& notes, const std::vector<Onset>& onsets,
                              double bpm) {
    PatternFigures f;
    std::map<int, const Onset*> at;
    for (const Onset& o : onsets) {
        at[o.ms] = &o;
    }
    countJacks(notes, at, f);
    std::vector<int> times;
    std::vector<std::vector<int>> moments;
    for (const ChartNote& n : notes) {
        const int ms = msOf(n.t);
        if (times.empty() || times.back() != ms) {
            times.push_back(ms);
            moments.emplace_back();
            const auto o = at.find(ms);
            f.weakNotes += o == at.end() || o->second->weak ? 1 : 0;
            f.faintNotes += o == at.end() || o->second->faint ? 1 : 0;
        }
        moments.back().push_back(n.lane);
    }
    f.weakShare = times.empty() ? 0.0 : static_cast<double>(f.weakNotes) / times.size();
    countSteps(moments, f);
    countRhythm(times, bpm, f);
    countChords(moments, f);
    countHolds(notes, f);
    return f;
}

double musicSixteenthShare(const std::vector<Onset>& onsets, double bpm) {
    std::vector<int> times;
    for (const Onset& o : onsets) {
        if (!o.faint) {
            times.push_back(o.ms);
        }
    }
    PatternFigures f;
    countRhythm(times, bpm, f);
    return f.sixteenthShare;
}

RunFigures runFigures(const std::vector<ChartNote>& notes, const std::vector<Onset>& onsets,
                      double bpm, double beatOff) {
    const auto bar = [&](int ms) {
        return static_cast<long>(std::floor((ms / 1000.0 - beatOff) * bpm / 240.0));
    };
    std::set<long> running;
    for (const Onset& o : onsets) {
        if (o.run) {
            running.insert(bar(o.ms));
        }
    }
    RunFigures f;
    int sixteenths = 0;
    int last = -1;
    for (const ChartNote& n : notes) {
        const int ms = msOf(n.t);
        if (last >= 0 && ms != last && running.contains(bar(last))) {
            ++f.gaps;
            sixteenths += (ms - last) / 1000.0 * bpm / 60.0 < kSixteenthBeats ? 1 : 0;
        }
        last = ms;
    }
    f.sixteenthShare = f.gaps > 0 ? static_cast<double>(sixteenths) / f.gaps : 0.0;
    return f;
}

double correlation(const std::vector<double>& x, const std::vector<double>& y) {
    const std::size_t n = std::min(x.size(), y.size());
    if (n < 2) {
        return 0;
    }
    double mx = 0;
    double my = 0;
    for (std::size_t i = 0; i < n; ++i) {
        mx += x[i] / n;
        my += y[i] / n;
    }
    double sxy = 0;
    double sxx = 0;
    double syy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0.0;
}

namespace {

std::vector<double> ranks(const std::vector<double>& x) {
    std::vector<std::size_t> order(x.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return x[a] < x[b]; });
    std::vector<double> r(x.size());
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i;
        while (j < order.size() && x[order[j]] == x[order[i]]) {
            ++j;
        }
        for (std::size_t k = i; k < j; ++k) {
            r[order[k]] = 0.5 * static_cast<double>(i + j - 1);
        }
        i = j;
    }
    return r;
}

} // namespace

double rankCorrelation(const std::vector<double>& x, const std::vector<double>& y) {
    return correlation(ranks(x), ranks(y));
}

} // namespace foundry
