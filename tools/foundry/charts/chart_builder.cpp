#include "charts/chart_builder.hpp"

#include "charts/lane_board.hpp"
#include "charts/lane_flow.hpp"
#include "charts/strain.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace foundry {
namespace {

constexpr int kHoldMinMs = 198;
constexpr int kHoldMaxMs = 1050;
constexpr int kEndMarginMs = 80;
constexpr int kPhraseNotes = 8;
constexpr int kPhraseBreakMs = 1500;
constexpr int kBackboneMs = 3000;
constexpr double kRepeatedLength = 0.5;
// Under the content's limit on holds of one length, for the demotions that follow.
constexpr double kHoldLengthShare = 0.34;

struct Pick {
    int onset = 0;
    int size = 1;
    int holdMs = 0;
    bool backbone = false;
};

struct Placed {
    int ms = 0;
    int lane = 0;
    int holdMs = 0;
    double weight = 0;
    bool locked = false; // holds, the backbone and the peak chord are never trimmed
};

// A hold follows a sustained note to its end. A sound longer than any hold is cut, only when
// `cut` allows it, at the next onset that sounds after the shortest hold, else at the longest
// hold: so cut holds end where the music moves on and their lengths vary with it.
int holdLength(const ChartSource& src, int i, bool cut) {
    const std::vector<Onset>& on = *src.onsets;
    const Onset& o = on[std::size_t(i)];
    int len = o.noteMs;
    if (cut) {
        len = std::min(o.sustainMs, kHoldMaxMs);
        for (std::size_t j = std::size_t(i) + 1; j < on.size() && on[j].ms < o.ms + len; ++j) {
            if (on[j].ms - o.ms >= kHoldMinMs) {
                len = on[j].ms - o.ms;
                break;
            }
        }
    }
    return len >= kHoldMinMs && o.ms + len <= src.durMs - kEndMarginMs ? len : 0;
}

// Holds spread over the song: the strongest sustained onset of each stretch, then the
// strongest of the rest; notes whose own length fits come first, so lengths follow the music.
// No length takes more than its share of the holds while another will do. Holds never overlap
// one another, so at most one lane is held at a time.
std::map<int, int> pickHolds(const ChartSource& src, int count, int gapMs) {
    const std::vector<Onset>& on = *src.onsets;
    std::map<int, int> holds; // onset index -> length
    if (count <= 0 || on.empty()) {
        return holds;
    }
    const auto clear = [&](int i, int len) {
        for (const auto& [j, l] : holds) {
            if (on[i].ms < on[j].ms + l + gapMs && on[j].ms < on[i].ms + len + gapMs) {
                return false;
            }
        }
        return true;
    };
    // A length already taken counts for less, so a song's holds do not all last alike.
    std::map<int, int> used; // length in 10 ms steps -> holds
    const int sameLength = std::max(1, static_cast<int>(kHoldLengthShare * count));
    const auto bucket = [](int len) { return (len + 5) / 10; };
    const auto worth = [&](int i, bool cut) {
        const int len = holdLength(src, i, cut);
        return src.weight[i] / (1.0 + kRepeatedLength * used[bucket(len)]);
    };
    const auto take = [&](int i, bool cut) {
        const int len = holdLength(src, i, cut);
        holds[i] = len;
        ++used[bucket(len)];
    };
    const int first = on.front().ms;
    const int span = on.back().ms - first + 1;
    for (const auto& [cut, spread] : {std::pair{false, true}, {true, true}, {true, false}}) {
        const auto fitting = [&](int i, int len) {
            const auto u = used.find(bucket(len));
            return len > 0 && !holds.contains(i) && clear(i, len) &&
                   (!spread || u == used.end() || u->second < sameLength);
        };
        for (int k = 0; k < count && spread; ++k) {
            int best = -1;
            for (int i = 0; i < static_cast<int>(on.size()); ++i) {
                const long long slot = static_cast<long long>(on[i].ms - first) * count / span;
                if (slot == k && fitting(i, holdLength(src, i, cut)) &&
                    (best < 0 || worth(i, cut) > worth(best, cut))) {
                    best = i;
                }
            }
            if (best >= 0 && static_cast<int>(holds.size()) < count) {
                take(best, cut);
            }
        }
        while (static_cast<int>(holds.size()) < count) {
            int best = -1;
            for (int i = 0; i < static_cast<int>(on.size()); ++i) {
                if (fitting(i, holdLength(src, i, cut)) &&
                    (best < 0 || worth(i, cut) > worth(best, cut))) {
                    best = i;
                }
            }
            if (best < 0) {
                break;
            }
            take(best, cut);
        }
    }
    return holds;
}

// The strongest onsets that keep the difficulty's smallest step, holds always included.
std::vector<Pick> pickTimes(const ChartSource& src, const std::map<int, int>& holds, int target,
                            int minStepMs) {
    const std::vector<Onset>& on = *src.onsets;
    std::map<int, int> chosen; // ms -> onset index
    const auto free = [&](int ms) {
        const auto next = chosen.lower_bound(ms);
        if (next != chosen.end() && next->first - ms < minStepMs) {
            return false;
        }
        return next == chosen.begin() || ms - std::prev(next)->first >= minStepMs;
    };
    for (const auto& [i, len] : holds) {
        if (free(on[i].ms)) {
            chosen[on[i].ms] = i;
        }
    }
    std::set<int> backbone;
    for (const int i : src.backbone) {
        if (free(on[i].ms)) {
            chosen[on[i].ms] = i;
            backbone.insert(i);
        }
    }
    // Times already near the density cap take no more, so the notes a thinning would drop
    // from a crowded stretch are picked where the music is sparser instead.
    const double span =
        on.empty() ? kPeakWindow : std::max((on.back().ms - on.front().ms) / 1000.0, kPeakWindow);
    const auto roomy = [&](int ms) {
        const long near =
            std::distance(chosen.lower_bound(ms - 1000), chosen.lower_bound(ms + 1000));
        return near + 1 < kPeakDensityCap * target / span * kPeakWindow;
    };
    for (const int i : src.bySalience) {
        if (static_cast<int>(chosen.size()) >= target) {
            break;
        }
        if (free(on[i].ms) && roomy(on[i].ms)) {
            chosen[on[i].ms] = i;
        }
    }
    std::vector<Pick> picks;
    for (const auto& [ms, i] : chosen) {
        const auto hold = holds.find(i);
        picks.push_back(Pick{.onset = i,
                             .holdMs = hold == holds.end() ? 0 : hold->second,
                             .backbone = backbone.contains(i)});
    }
    return picks;
}

using Spans = std::vector<std::pair<int, int>>; // [start, end) of every hold, in ms

Spans holdSpans(const std::vector<Pick>& picks, const std::vector<Onset>& on) {
    Spans spans;
    for (const Pick& p : picks) {
        if (p.holdMs > 0) {
            spans.emplace_back(on[p.onset].ms, on[p.onset].ms + p.holdMs);
        }
    }
    return spans;
}

bool insideHold(const Spans& spans, int ms) {
    return std::any_of(spans.begin(), spans.end(),
                       [&](const auto& s) { return s.first < ms && ms < s.second; });
}

// Chords go to the strongest accents (a run's notes stay single, so streams stay playable).
// The strongest moment outside every hold takes the
// difficulty's largest chord; the rest mostly pairs, now and then a triple or a quad, within
// the difficulty's notes per moment, a quad only within its share and never next to another.
int sizeChords(std::vector<Pick>& picks, const ChartSource& src, const DiffShape& shape,
               int extras) {
    const std::vector<Onset>& on = *src.onsets;
    std::vector<int> order(picks.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<int>(i);
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return src.accent[picks[a].onset] > src.accent[picks[b].onset];
    });
    const int moments = static_cast<int>(picks.size());
    extras = std::min(extras, static_cast<int>((shape.perMoment - 1.0) * moments));
    int quads = static_cast<int>(shape.quadShare * moments);
    const auto quadNear = [&](int i) {
        return shape.quadShare < 1.0 &&
               ((i > 0 && picks[i - 1].size >= 4) || (i + 1 < moments && picks[i + 1].size >= 4));
    };
    const Spans spans = holdSpans(picks, on);
    int peak = -1;
    for (const int i : order) {
        if (!insideHold(spans, on[picks[i].onset].ms)) {
            peak = i;
            picks[i].size = shape.maxChord;
            extras -= shape.maxChord - 1;
            quads -= shape.maxChord >= 4 ? 1 : 0;
            break;
        }
    }
    for (int pass = 0; pass < shape.maxChord && extras > 0; ++pass) {
        int n = 0;
        for (const int i : order) {
            if (extras <= 0) {
                break;
            }
            if (i == peak || picks[i].size >= shape.maxChord) {
                continue;
            }
            const bool held = insideHold(spans, on[picks[i].onset].ms);
            // A held lane takes one hand: one note fewer may come with it.
            int cap = held ? shape.maxChord - 1 : shape.maxChord;
            if (cap >= 4 && (quads <= 0 || quadNear(i))) {
                cap = 3;
            }
            int want = picks[i].size + 1;
            ++n;
            if (pass == 0 && shape.maxChord >= 3 && n % 6 == 0) {
                want = 3;
            }
            if (pass == 0 && shape.maxChord >= 4 && n % 15 == 0) {
                want = 4;
            }
            want = std::min({want, cap, picks[i].size + extras});
            extras -= std::max(0, want - picks[i].size);
            quads -= want >= 4 ? 1 : 0;
            picks[i].size = std::max(picks[i].size, want);
        }
    }
    return peak;
}

bool placeChord(LaneBoard& board, std::vector<Placed>& out, const Pick& p, const Onset& o,
                double weight, int step, bool locked) {
    for (int size = p.size; size >= 2; --size) {
        const auto shapes = chordShapes(size);
        for (std::size_t k = 0; k < shapes.size(); ++k) {
            const auto& lanes = shapes[(k + step) % shapes.size()];
            bool ok = true;
            for (int j = 0; j < size && ok; ++j) {
                const int hold = j == 0 ? p.holdMs : 0;
                ok = fits(board, lanes[j], o.ms, o.ms + hold, o.sound);
            }
            if (!ok) {
                continue;
            }
            for (int j = 0; j < size; ++j) {
                const int hold = j == 0 ? p.holdMs : 0;
                place(board, lanes[j], o.ms, o.ms + hold, o.sound);
                out.push_back({o.ms, lanes[j], hold, weight, locked || hold > 0});
            }
            return true;
        }
    }
    return false;
}

void placeSingle(LaneBoard& board, std::vector<Placed>& out, const Pick& p, const Onset& o,
                 double weight, LaneFlow& flow) {
    int wanted = wantedLane(flow, o.pitch);
    // Where the music strikes the same sound again quickly, a jack may follow it.
    if (board.jacks && o.sound == flow.sound && o.ms - flow.ms < kJackGapMs &&
        mixSeed(flow.seed, static_cast<std::uint32_t>(o.ms)) % 2 == 0) {
        wanted = flow.lane;
    }
    for (const int lane : laneOrder(wanted, flow.dir)) {
        if (fits(board, lane, o.ms, o.ms + p.holdMs, o.sound)) {
            place(board, lane, o.ms, o.ms + p.holdMs, o.sound);
            out.push_back({o.ms, lane, p.holdMs, weight, p.holdMs > 0 || p.backbone});
            flow.lane = lane;
            flow.sound = o.sound;
            flow.ms = o.ms;
            return;
        }
    }
}

std::vector<Placed> placeLanes(const std::vector<Pick>& picks, const ChartSource& src, int peak,
                               const DiffShape& shape, int diff, std::uint32_t seed) {
    const std::vector<Onset>& on = *src.onsets;
    LaneBoard board;
    board.jacks = shape.jacks;
    board.jackMs = shape.jackMs;
    std::vector<Placed> out;
    if (peak >= 0) {
        const int i = picks[peak].onset;
        placeChord(board, out, picks[peak], on[i], src.weight[i], 0, true);
    }
    LaneFlow flow{.seed = seed};
    startPhrase(flow, diff);
    int singles = 0;
    int lastMs = -kPhraseBreakMs;
    for (int i = 0; i < static_cast<int>(picks.size()); ++i) {
        const Pick& p = picks[i];
        const Onset& o = on[p.onset];
        if (singles >= kPhraseNotes || o.ms - lastMs > kPhraseBreakMs) {
            startPhrase(flow, diff);
            singles = 0;
        }
        lastMs = o.ms;
        if (i == peak) {
            continue;
        }
        const double weight = src.weight[p.onset];
        if (p.size > 1 && placeChord(board, out, p, o, weight, flow.step++, p.backbone)) {
            continue;
        }
        placeSingle(board, out, p, o, weight, flow);
        ++singles;
    }
    return out;
}

// Plans fewer times than `entries` (chords fill the rest), then widens until the lanes seat
// at least `enough` notes; the excess is trimmed later.
std::vector<Placed> placeEnough(const ChartSource& source, const DiffShape& shape, int diff,
                                int entries, int enough, const std::map<int, int>& holdPicks,
                                std::uint32_t seed) {
    int target = static_cast<int>(std::ceil(entries / (1.0 + shape.chordShare)));
    int boost = 0;
    std::vector<Placed> placed;
    for (int attempt = 0; attempt < 24; ++attempt) {
        std::vector<Pick> picks = pickTimes(source, holdPicks, target, shape.minStepMs);
        const int extras = entries - static_cast<int>(picks.size()) + boost;
        const int peak = sizeChords(picks, source, shape, std::max(extras, shape.maxChord - 1));
        std::vector<Placed> tried = placeLanes(picks, source, peak, shape, diff, seed);
        const int missing = entries - static_cast<int>(tried.size());
        if (tried.size() > placed.size()) {
            placed = std::move(tried);
        }
        if (static_cast<int>(placed.size()) >= enough) {
            break;
        }
        // Chords that found no free lanes are asked for again; more times help too, while the
        // song still has onsets at this spacing.
        boost += missing + 1;
        if (static_cast<int>(picks.size()) == target) {
            target += missing / 2 + 1;
        }
    }
    return placed;
}

int heldCount(const std::vector<Placed>& notes) {
    return static_cast<int>(
        std::count_if(notes.begin(), notes.end(), [](const Placed& p) { return p.holdMs > 0; }));
}

// Turns the weakest holds beyond `keep` into taps; a shorter note never breaks a lane rule.
void demoteHolds(std::vector<Placed>& notes, int keep) {
    std::vector<Placed*> held;
    for (Placed& p : notes) {
        if (p.holdMs > 0) {
            held.push_back(&p);
        }
    }
    std::stable_sort(held.begin(), held.end(),
                     [](const Placed* a, const Placed* b) { return a->weight > b->weight; });
    for (std::size_t i = static_cast<std::size_t>(std::max(keep, 0)); i < held.size(); ++i) {
        held[i]->holdMs = 0;
    }
}

// The index of the weakest unlocked note in [lo, hi], or notes.size() when all are locked.
std::size_t weakestIn(const std::vector<Placed>& notes, std::size_t lo, std::size_t hi) {
    std::size_t weakest = notes.size();
    for (std::size_t k = lo; k <= hi; ++k) {
        if (!notes[k].locked &&
            (weakest == notes.size() || notes[k].weight < notes[weakest].weight)) {
            weakest = k;
        }
    }
    return weakest;
}

// Drops the `count` weakest unlocked notes; false when none could go.
bool dropWeakest(std::vector<Placed>& notes, int count) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (!notes[i].locked) {
            order.push_back(i);
        }
    }
    if (order.empty()) {
        return false;
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return notes[a].weight < notes[b].weight;
    });
    std::vector<bool> drop(notes.size(), false);
    for (std::size_t k = 0; k < order.size() && k < static_cast<std::size_t>(count); ++k) {
        drop[order[k]] = true;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (!drop[i]) {
            notes[kept++] = notes[i];
        }
    }
    notes.resize(kept);
    return true;
}

// Drops weak notes until the chart has at most `entries` and no 2 s stretch is denser than
// the cap allows against the chart's mean: the busiest stretch loses its weakest note while it
// is too dense, else the whole chart its weakest. Holds, the backbone and the peak chord stay.
// Notes must be in time order.
void thin(std::vector<Placed>& notes, int entries) {
    const int windowMs = static_cast<int>(kPeakWindow * 1000);
    while (notes.size() > 1) {
        const double span = std::max((notes.back().ms - notes.front().ms) / 1000.0, kPeakWindow);
        // Against the size sought, so one dropped note does not lower the bar for the next.
        const double limit =
            kPeakDensityCap * static_cast<double>(std::min<int>(entries, notes.size())) / span;
        std::size_t lo = 0;
        std::size_t busyLo = 0;
        std::size_t busyHi = 0;
        for (std::size_t hi = 0; hi < notes.size(); ++hi) {
            while (notes[hi].ms - notes[lo].ms >= windowMs) {
                ++lo;
            }
            if (hi - lo > busyHi - busyLo) {
                busyLo = lo;
                busyHi = hi;
            }
        }
        const bool tooDense = (busyHi - busyLo + 1) / kPeakWindow > limit;
        const int excess = static_cast<int>(notes.size()) - entries;
        if (tooDense) {
            const std::size_t drop = weakestIn(notes, busyLo, busyHi);
            if (drop == notes.size()) {
                return;
            }
            notes.erase(notes.begin() + static_cast<long>(drop));
        } else if (excess > 0) {
            // A quarter of the excess at a time keeps this fast; the cap is checked between.
            if (!dropWeakest(notes, std::max(1, excess / 4))) {
                return;
            }
        } else {
            return;
        }
    }
}

} // namespace

ChartSource chartSource(const std::vector<Onset>& onsets, int durMs, double contrast,
                        double sixteenths) {
    ChartSource src;
    src.onsets = &onsets;
    src.durMs = durMs;
    src.bySalience.resize(onsets.size());
    for (std::size_t i = 0; i < onsets.size(); ++i) {
        src.accent.push_back(onsets[i].salience * std::pow(0.4 + onsets[i].energy, contrast));
        src.weight.push_back(src.accent.back() * (onsets[i].run ? sixteenths : 1.0));
        src.bySalience[i] = static_cast<int>(i);
    }
    std::stable_sort(src.bySalience.begin(), src.bySalience.end(),
                     [&](int a, int b) { return src.weight[a] > src.weight[b]; });
    for (std::size_t i = 0; i < onsets.size();) {
        const int window = onsets[i].ms / kBackboneMs;
        std::size_t best = i;
        for (; i < onsets.size() && onsets[i].ms / kBackboneMs == window; ++i) {
            best = src.weight[i] > src.weight[best] ? i : best;
        }
        src.backbone.push_back(static_cast<int>(best));
    }
    return src;
}

std::vector<ChartNote> buildChart(const ChartSource& source, const DiffShape& shape, int diff,
                                  int entries, int spare, int holds, std::uint32_t seed) {
    // A hold whose head finds no lane is lost; ask for spares and let the weakest extras go
    // back to being taps.
    std::vector<Placed> placed;
    int asked = holds;
    for (int round = 0; round < 4; ++round) {
        const auto holdPicks = pickHolds(source, asked, std::max(shape.minStepMs, 200));
        // Spare notes let the thinning keep the size where a stretch is too dense.
        placed = placeEnough(source, shape, diff, entries + spare, entries, holdPicks, seed);
        const int got = heldCount(placed);
        if (got >= holds || static_cast<int>(holdPicks.size()) < asked) {
            break;
        }
        asked += holds - got;
    }
    demoteHolds(placed, holds);
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.ms != b.ms ? a.ms < b.ms : a.lane < b.lane;
    });
    thin(placed, entries);
    std::vector<ChartNote> notes;
    notes.reserve(placed.size());
    for (const Placed& p : placed) {
        notes.push_back(ChartNote{p.ms / 1000.0, p.lane, p.holdMs / 1000.0});
    }
    return notes;
}

} // namespace foundry
