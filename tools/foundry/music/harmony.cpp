#include "music/harmony.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <numeric>
#include <sstream>
#include <stdexcept>

namespace foundry {

namespace {

int pc(int midi) {
    return ((midi % 12) + 12) % 12;
}

const std::vector<int> kMaj = {0, 4, 7}, kMin = {0, 3, 7}, kDim = {0, 3, 6}, kMaj7 = {0, 4, 7, 11},
                       kMin7 = {0, 3, 7, 10}, kDom7 = {0, 4, 7, 10}, kHalfDim = {0, 3, 6, 10};

Chord parseChord(const std::string& token, bool sevenths) {
    static const std::vector<std::pair<std::string, int>> numerals = {
        {"vii", 11}, {"iv", 5}, {"vi", 9}, {"v", 7}, {"iii", 4}, {"ii", 2}, {"i", 0}};
    std::size_t at = 0;
    int shift = 0;
    if (token[0] == 'b' || token[0] == '#') {
        shift = token[0] == 'b' ? -1 : 1;
        at = 1;
    }
    std::string lower;
    for (char c : token.substr(at)) {
        lower += char(std::tolower(c));
    }
    for (const auto& [name, degree] : numerals) {
        if (lower.rfind(name, 0) != 0) {
            continue;
        }
        const bool major = std::isupper(static_cast<unsigned char>(token[at]));
        const bool dim = lower.size() > name.size() && lower[name.size()] == 'o';
        const std::vector<int>& triad = dim ? kDim : major ? kMaj : kMin;
        const std::vector<int>& rich = dim     ? kHalfDim
                                       : major ? (degree == 7 && shift == 0 ? kDom7 : kMaj7)
                                               : kMin7;
        return {pc(degree + shift), sevenths ? rich : triad};
    }
    throw std::invalid_argument("not a chord numeral: " + token);
}

} // namespace

std::vector<Chord> chordsOf(const std::string& numerals, bool sevenths) {
    std::vector<Chord> out;
    std::istringstream in(numerals);
    for (std::string token; in >> token;) {
        out.push_back(parseChord(token, sevenths));
    }
    return out;
}

// Loops as producers of each genre write them. Minor keys lean on the flat sixth and seventh
// (the epic i-bVI-bIII-bVII of trance and drum and bass), the harmonic minor's major V, the
// Phrygian flat second of the darker genres and the Dorian major IV of house and synthwave;
// major keys borrow bVI, bVII and iv from the minor (chiptune and hardcore finishes, piano
// ballads) and use the ii-V and circle turns of house and piano.
const std::vector<Progression>& progressionBank() {
    static const std::vector<Progression> bank = {
        {"i bVI bIII bVII", true, "trance,drum and bass,synthwave,halftime,hardcore"},
        {"i bVII bVI bVII", true, "trance,synthwave,hardcore,chiptune"},
        {"i iv bVI V", true, "breakcore,hardcore,piano,drum and bass"},
        {"bVI bVII i i", true, "trance,drum and bass,halftime,future bass"},
        {"i bVI iv V", true, "piano,breakcore,house,chiptune"},
        {"iv bVII bIII bVI", true, "piano,house,synthwave,trance"},
        {"i v bVI bVII", true, "synthwave,drum and bass,halftime,trance"},
        {"i bIII bVII IV", true, "house,synthwave,future bass"},
        {"i bII bVII i", true, "breakcore,halftime,hardcore"},
        {"i bVI bVII V", true, "hardcore,trance,chiptune"},
        {"i iv v i", true, "drum and bass,halftime,breakcore"},
        {"bVI bIII bVII iv", true, "trance,future bass,drum and bass"},
        {"i IV bVI bVII", true, "house,drum and bass,synthwave"},
        {"i iv bVII bIII", true, "house,piano,trance"},
        {"i bVI bIII V", true, "breakcore,hardcore,trance"},
        {"i bVI bIII bVII i bVI iv V", true, "piano,trance,synthwave,hardcore"},
        {"i iv bVII bIII bVI iio V i", true, "piano,house"},
        {"i bIII iv bVI", true, "future bass,drum and bass,breakcore"},
        {"i bII i bVII", true, "breakcore,halftime"},
        {"i bVII bVI V", true, "hardcore,breakcore,drum and bass,trance"},
        {"i bIII bVI bVII", true, "trance,hardcore,chiptune,breakcore"},
        {"i i bVI bVII i i iv V", true, "halftime,drum and bass,breakcore"},
        {"iv v bVI bVII", true, "breakcore,trance,synthwave"},
        {"I V vi IV", false, "chiptune,trance,future bass,hardcore,piano,drum and bass"},
        {"I vi IV V", false, "chiptune,piano,synthwave"},
        {"IV V iii vi", false,
         "future bass,chiptune,trance,piano,hardcore,drum and bass,breakcore"},
        {"I bVII IV I", false, "chiptune,hardcore,house"},
        {"I bVI bVII I", false, "chiptune,hardcore,future bass,breakcore"},
        {"I IV iv I", false, "piano,synthwave,house"},
        {"ii V I vi", false, "house,piano"},
        {"I V IV IV", false, "trance,hardcore"},
        {"I IV vi V", false, "future bass,piano,chiptune"},
        {"IV V vi vi", false, "future bass,trance,hardcore,halftime"},
        {"I II IV I", false, "future bass,synthwave,drum and bass"},
        {"vi V IV V", false, "hardcore,trance"},
        {"I iii IV iv", false, "piano,future bass"},
        {"I bVII bVI bVII", false, "hardcore,chiptune"},
        {"I V vi iii IV I IV V", false, "piano,chiptune"},
        {"I vi ii V", false, "piano,chiptune,house"},
        {"IV V I vi", false, "future bass,trance,house"},
        {"I III IV iv", false, "piano,synthwave"},
        {"I IV bVII IV", false, "house,chiptune"},
        {"I bIII IV I", false, "hardcore,chiptune"},
        {"IV iii ii I", false, "future bass,piano,house"},
        {"IV V iii vi ii V I I", false, "future bass,piano"},
        {"vi IV I V I V IV IV", false, "trance,hardcore,future bass,breakcore,halftime"},
    };
    return bank;
}

std::vector<int> progressionsFor(const std::string& genre, bool minor) {
    std::vector<int> out;
    const auto& bank = progressionBank();
    for (std::size_t i = 0; i < bank.size(); ++i) {
        const std::string list = "," + bank[i].genres + ",";
        if (bank[i].minor == minor && list.find("," + genre + ",") != std::string::npos) {
            out.push_back(int(i));
        }
    }
    return out;
}

const std::vector<std::string>& buildProgressions(bool minor) {
    static const std::vector<std::string> majors = {"IV V IV V", "ii iii IV V", "vi IV V V",
                                                    "IV IV V V", "ii ii IV V"};
    static const std::vector<std::string> minors = {
        "bVI bVII bVI bVII", "iv iv V V", "bVI bVI bVII bVII", "iv bVI bVII V", "bII bII V V"};
    return minor ? minors : majors;
}

Chord turnaround(bool sevenths) {
    return {7, sevenths ? kDom7 : kMaj};
}

std::vector<int> scaleOf(const Key& key) {
    const std::vector<int> steps =
        key.minor ? std::vector<int>{0, 2, 3, 5, 7, 8, 10} : std::vector<int>{0, 2, 4, 5, 7, 9, 11};
    std::vector<int> out;
    for (int s : steps) {
        out.push_back(pc(key.tonic + s));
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
    // Led from the previous voicing, but held near the centre: rounding down and low ties
    // would otherwise walk a long song's chords down into the sub-bass.
    const int target =
        prev.empty() ? centre
                     : std::clamp(std::accumulate(prev.begin(), prev.end(), 0) / int(prev.size()),
                                  centre - 4, centre + 4);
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
