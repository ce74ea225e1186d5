#include "music/harmony.hpp"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace foundry {

namespace {

int pc(int midi) {
    return ((midi % 12) + 12) % 12;
}

const std::vector<int> kMaj = {0, 4, 7}, kMin = {0, 3, 7}, kMaj7 = {0, 4, 7, 11},
                       kMin7 = {0, 3, 7, 10}, kDom7 = {0, 4, 7, 10}, kSus2 = {0, 2, 7},
                       kAdd9 = {0, 4, 7, 14};

// Stock progressions, written as (root, triad, seventh-flavoured triad).
struct Step {
    int root;
    const std::vector<int>* triad;
    const std::vector<int>* rich;
};

const std::vector<std::vector<Step>>& minorProgressions() {
    static const std::vector<std::vector<Step>> p = {
        {{0, &kMin, &kMin7}, {8, &kMaj, &kMaj7}, {3, &kMaj, &kAdd9}, {10, &kMaj, &kSus2}},
        {{0, &kMin, &kMin7}, {5, &kMin, &kMin7}, {8, &kMaj, &kMaj7}, {7, &kMaj, &kDom7}},
        {{8, &kMaj, &kMaj7}, {10, &kMaj, &kAdd9}, {0, &kMin, &kMin7}, {0, &kMin, &kMin}},
        {{0, &kMin, &kMin7}, {10, &kMaj, &kSus2}, {8, &kMaj, &kMaj7}, {10, &kMaj, &kDom7}},
        {{5, &kMin, &kMin7}, {10, &kMaj, &kDom7}, {3, &kMaj, &kMaj7}, {8, &kMaj, &kMaj7}},
        {{0, &kMin, &kMin7}, {8, &kMaj, &kMaj7}, {5, &kMin, &kMin7}, {7, &kMaj, &kDom7}},
    };
    return p;
}

const std::vector<std::vector<Step>>& majorProgressions() {
    static const std::vector<std::vector<Step>> p = {
        {{0, &kMaj, &kMaj7}, {7, &kMaj, &kAdd9}, {9, &kMin, &kMin7}, {5, &kMaj, &kMaj7}},
        {{5, &kMaj, &kMaj7}, {7, &kMaj, &kDom7}, {4, &kMin, &kMin7}, {9, &kMin, &kMin7}},
        {{9, &kMin, &kMin7}, {5, &kMaj, &kMaj7}, {0, &kMaj, &kAdd9}, {7, &kMaj, &kSus2}},
        {{0, &kMaj, &kMaj7}, {9, &kMin, &kMin7}, {5, &kMaj, &kMaj7}, {7, &kMaj, &kDom7}},
        {{5, &kMaj, &kMaj7}, {4, &kMin, &kMin7}, {2, &kMin, &kMin7}, {7, &kMaj, &kSus2}},
        {{0, &kMaj, &kAdd9}, {4, &kMin, &kMin7}, {5, &kMaj, &kMaj7}, {7, &kMaj, &kDom7}},
    };
    return p;
}

} // namespace

std::vector<int> scaleOf(const Key& key) {
    const std::vector<int> steps =
        key.minor ? std::vector<int>{0, 2, 3, 5, 7, 8, 10} : std::vector<int>{0, 2, 4, 5, 7, 9, 11};
    std::vector<int> out;
    for (int s : steps) {
        out.push_back(pc(key.tonic + s));
    }
    return out;
}

int progressionCount(bool minor) {
    // Each stock progression may also start on any of its four chords.
    return 4 * int(minor ? minorProgressions().size() : majorProgressions().size());
}

std::vector<Chord> progression(const Key& key, int choice, bool sevenths) {
    const auto& all = key.minor ? minorProgressions() : majorProgressions();
    const std::size_t n = all.size();
    const auto& steps = all[std::size_t(choice) % n];
    const std::size_t rotation = std::size_t(choice) / n % 4;
    std::vector<Chord> out;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[(i + rotation) % steps.size()];
        out.push_back({s.root, sevenths ? *s.rich : *s.triad});
    }
    return out;
}

std::vector<int> chordClasses(const Key& key, const Chord& c) {
    std::vector<int> out;
    for (int i : c.intervals) {
        out.push_back(pc(key.tonic + c.root + i));
    }
    return out;
}

int nearestChordTone(const Key& key, const Chord& c, int near, int lo, int hi) {
    const auto classes = chordClasses(key, c);
    int best = near, bestDist = 1000;
    for (int m = lo; m <= hi; ++m) {
        if (std::find(classes.begin(), classes.end(), pc(m)) == classes.end()) {
            continue;
        }
        const int d = std::abs(m - near);
        if (d < bestDist) {
            best = m;
            bestDist = d;
        }
    }
    return best;
}

int scaleStep(const Key& key, const Chord& c, int from, int steps) {
    const auto chord = chordClasses(key, c);
    std::vector<int> scale;
    for (int s : scaleOf(key)) {
        // A scale tone a semitone from a chord tone takes that chord tone's place.
        int use = s;
        for (int t : chord) {
            if (pc(s - t) == 1 || pc(t - s) == 1) {
                use = t;
            }
        }
        scale.push_back(use);
    }
    std::sort(scale.begin(), scale.end());
    scale.erase(std::unique(scale.begin(), scale.end()), scale.end());
    // Walk note by note over the bent scale.
    int m = from;
    const int dir = steps > 0 ? 1 : -1;
    for (int moved = 0; moved < std::abs(steps);) {
        m += dir;
        if (std::find(scale.begin(), scale.end(), pc(m)) != scale.end()) {
            ++moved;
        }
    }
    return m;
}

std::vector<int> voiceChord(const Key& key, const Chord& c, const std::vector<int>& prev,
                            int centre) {
    std::vector<int> notes;
    const int target =
        prev.empty() ? centre : std::accumulate(prev.begin(), prev.end(), 0) / int(prev.size());
    // Every chord tone goes to its octave nearest the target; ties fall low.
    for (int cls : chordClasses(key, c)) {
        int m = target - 6 + pc(cls - (target - 6));
        notes.push_back(m);
    }
    std::sort(notes.begin(), notes.end());
    notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
    return notes;
}

int rootIn(const Key& key, const Chord& c, int lo) {
    return lo + pc(key.tonic + c.root - lo);
}

} // namespace foundry
