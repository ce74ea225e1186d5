#include "report/song_shape.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <tuple>

namespace foundry {

namespace {

using K = SectionKind;

int pc(int m) {
    return ((m % 12) + 12) % 12;
}

// How much each voice tells of the chord: the harmony parts fully, the counter-melody (chord
// tones in long notes) nearly, the lead (passing notes between its chord tones) a little.
double harmonyWeight(Voice v) {
    switch (v) {
    case Voice::Bass:
    case Voice::Pad:
    case Voice::Chord:
    case Voice::Piano:
    case Voice::Pluck:
    case Voice::Arp:
        return 1;
    case Voice::Counter:
        return 0.7;
    case Voice::Lead:
        return 0.3;
    default:
        return 0;
    }
}

bool inKey(int chord, bool minor) {
    static const std::array<int, 7> majorScale = {0, 2, 4, 5, 7, 9, 11},
                                    minorScale = {0, 2, 3, 5, 7, 8, 10};
    const auto& scale = minor ? minorScale : majorScale;
    const int root = chord / 2;
    for (int step : {0, chord % 2 ? 3 : 4, 7}) {
        if (std::find(scale.begin(), scale.end(), pc(root + step)) == scale.end()) {
            return false;
        }
    }
    return true;
}

// Every bar's chord: the major or minor triad that best explains the pitch classes the
// harmony parts sound in it, weighed by voice (the bass's own pitch counted again, as the ear hears
// the root there), as "root quality" against the bar's key: e.g. 8 'M' is a flat-six major. -1:
// none.
std::vector<int> barChords(const Song& song) {
    const Arrangement& a = song.arrangement;
    std::vector<std::array<double, 12>> weight(std::size_t(a.bars));
    std::vector<std::array<double, 12>> bass(std::size_t(a.bars));
    for (auto& w : weight) {
        w.fill(0);
    }
    for (auto& w : bass) {
        w.fill(0);
    }
    for (const Event& e : song.score.events) {
        const double voiceWeight = harmonyWeight(e.voice);
        if (voiceWeight == 0 || e.midi <= 0) {
            continue;
        }
        const int first = std::max(0, int(std::floor((e.t - a.grid.beatOff) / a.grid.bar())));
        for (int b = first; b < a.bars; ++b) {
            const double t0 = a.grid.at(b, 0), t1 = a.grid.at(b + 1, 0);
            if (t0 >= e.t + e.dur) {
                break;
            }
            const double overlap = std::min(t1, e.t + e.dur) - std::max(t0, e.t);
            if (overlap > 0) {
                weight[std::size_t(b)][std::size_t(pc(e.midi))] += overlap * e.vel * voiceWeight;
                if (e.voice == Voice::Bass) {
                    bass[std::size_t(b)][std::size_t(pc(e.midi))] += overlap * e.vel;
                }
            }
        }
    }
    std::vector<int> out;
    for (int b = 0; b < a.bars; ++b) {
        const auto& w = weight[std::size_t(b)];
        const double total = std::accumulate(w.begin(), w.end(), 0.0);
        int best = -1;
        double bestScore = 0;
        for (int root = 0; root < 12 && total > 0; ++root) {
            for (int third : {4, 3}) {
                const std::size_t r = std::size_t(root), t = std::size_t(pc(root + third)),
                                  f = std::size_t(pc(root + 7));
                const double in = w[r] + w[t] + w[f];
                const int chord = 2 * pc(root - keyAt(a, b).tonic) + (third == 3);
                // A bare fifth is heard as the key's own chord on that root.
                const double score = in - 0.6 * (total - in) + 0.5 * bass[std::size_t(b)][r] +
                                     (inKey(chord, keyAt(a, b).minor) ? 0.01 * total : 0);
                if (score > bestScore) {
                    bestScore = score;
                    best = chord;
                }
            }
        }
        out.push_back(best);
    }
    return out;
}

std::string roman(int chord) {
    if (chord < 0) {
        return "-";
    }
    static const char* upper[] = {"I",   "bII", "II",  "bIII", "III",  "IV",
                                  "#IV", "V",   "bVI", "VI",   "bVII", "VII"};
    std::string s = upper[chord / 2];
    if (chord % 2) {
        std::transform(s.begin(), s.end(), s.begin(), [](char c) { return char(std::tolower(c)); });
    }
    return s;
}

// The loop a part repeats: read over its first 16 bars, its period the shortest of 1, 2, 4, 8
// or 16 bars the chords keep to (the part's last bar excused: turnarounds go there); a loop
// of chords each held two bars reads as one chord a bar; rotated to its least form.
std::vector<int> loopOf(const std::vector<int>& chords, const Part& p) {
    const int n = std::min(p.bars, 16);
    const int checked = p.bars <= 16 && p.bars > 4 ? n - 1 : n;
    auto at = [&](int i) { return chords[std::size_t(p.firstBar + i)]; };
    int period = n;
    for (int len : {1, 2, 4, 8, 16}) {
        bool holds = len <= n;
        for (int i = len; holds && i < checked; ++i) {
            holds = at(i) == at(i - len);
        }
        if (holds) {
            period = len;
            break;
        }
    }
    std::vector<int> loop;
    for (int i = 0; i < period; ++i) {
        loop.push_back(at(i));
    }
    while (loop.size() % 2 == 0 && loop.size() > 1) {
        bool pairs = true;
        for (std::size_t i = 0; i < loop.size(); i += 2) {
            pairs = pairs && loop[i] == loop[i + 1];
        }
        if (!pairs) {
            break;
        }
        std::vector<int> half;
        for (std::size_t i = 0; i < loop.size(); i += 2) {
            half.push_back(loop[i]);
        }
        loop = half;
    }
    std::vector<int> least = loop;
    for (std::size_t r = 1; r < loop.size(); ++r) {
        std::vector<int> turned(loop.begin() + long(r), loop.end());
        turned.insert(turned.end(), loop.begin(), loop.begin() + long(r));
        least = std::min(least, turned);
    }
    return least;
}

std::string written(const std::vector<int>& loop) {
    std::string s;
    for (int c : loop) {
        s += s.empty() ? "" : "-";
        s += roman(c);
    }
    return s;
}

std::string kindName(K k) {
    static const char* names[] = {"intro", "verse", "build", "chorus", "drop", "break", "outro"};
    return names[int(k)];
}

// Peak hits by sixteenth for three groups: kick; snare and clap; hats and ride.
std::vector<double> peakDrums(const Song& song) {
    const Arrangement& a = song.arrangement;
    std::vector<double> out(48, 0);
    const double six = a.grid.beat() / 4;
    int bars = 0;
    for (const Part& p : a.parts) {
        if (!isPeak(p.kind)) {
            continue;
        }
        bars += p.bars;
        const double t0 = a.grid.at(p.firstBar, 0), t1 = a.grid.at(p.firstBar + p.bars, 0);
        for (const Event& e : song.score.events) {
            if (e.t < t0 - six / 2 || e.t >= t1 - six / 2) {
                continue;
            }
            const int group =
                e.voice == Voice::Kick                              ? 0
                : e.voice == Voice::Snare || e.voice == Voice::Clap ? 1
                : e.voice == Voice::HatClosed || e.voice == Voice::HatOpen || e.voice == Voice::Ride
                    ? 2
                    : -1;
            if (group < 0) {
                continue;
            }
            const long step = std::lround((e.t - a.grid.beatOff) / six);
            out[std::size_t(16 * group + int(((step % 16) + 16) % 16))] += e.vel;
        }
    }
    for (double& v : out) {
        v /= std::max(1, bars);
    }
    return out;
}

} // namespace

SongShape songShape(const Song& song) {
    const Arrangement& a = song.arrangement;
    SongShape s;
    s.id = a.id;
    const std::vector<int> chords = barChords(song);
    const Part* verse = nullptr;
    const Part* chorus = nullptr;
    for (const Part& p : a.parts) {
        verse = !verse && p.kind == K::Verse ? &p : verse;
        chorus = !chorus && isPeak(p.kind) ? &p : chorus;
        const std::string sep = s.order.empty() ? "" : " ";
        s.order += sep + kindName(p.kind);
        s.labels += sep + kindName(p.kind);
        s.labels += p.feel == Feel::Half ? "(half)" : p.feel == Feel::Double ? "(double)" : "";
        s.labels += p.falseEnd ? "(stop)" : "";
    }
    std::vector<int> loop;
    if (verse) {
        s.verse = written(loopOf(chords, *verse));
    }
    if (chorus) {
        loop = loopOf(chords, *chorus);
        s.chorus = written(loop);
    }
    // How much of the peaks that one loop accounts for, read at each peak's own bar positions.
    int peakBars = 0, followed = 0;
    for (const Part& p : a.parts) {
        if (!isPeak(p.kind) || loop.empty()) {
            continue;
        }
        const std::vector<int> own = loopOf(chords, p);
        for (int b = 0; b < p.bars; ++b) {
            ++peakBars;
            followed += own == loop;
        }
    }
    s.chorusShare = peakBars ? double(followed) / peakBars : 0;
    s.drums = peakDrums(song);
    for (int b = 0; b < a.bars; ++b) {
        s.borrowed = s.borrowed || (chords[std::size_t(b)] >= 0 &&
                                    !inKey(chords[std::size_t(b)], keyAt(a, b).minor));
        s.keyChange = s.keyChange || keyAt(a, b).tonic != a.style.key.tonic;
    }
    return s;
}

std::string heardName(const std::vector<Chord>& loop) {
    std::vector<int> chords;
    for (const Chord& c : loop) {
        const bool minor = c.intervals.size() > 1 && c.intervals[1] == 3;
        chords.push_back(2 * c.root + minor);
    }
    Part whole;
    whole.bars = int(chords.size());
    return written(loopOf(chords, whole));
}

double drumCorrelation(const SongShape& a, const SongShape& b) {
    const double n = double(a.drums.size());
    const double ma = std::accumulate(a.drums.begin(), a.drums.end(), 0.0) / n;
    const double mb = std::accumulate(b.drums.begin(), b.drums.end(), 0.0) / n;
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.drums.size(); ++i) {
        ab += (a.drums[i] - ma) * (b.drums[i] - mb);
        aa += (a.drums[i] - ma) * (a.drums[i] - ma);
        bb += (b.drums[i] - mb) * (b.drums[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 1.0;
}

bool sameBones(const SongShape& a, const SongShape& b) {
    return a.chorus == b.chorus && a.order == b.order && drumCorrelation(a, b) >= kSameDrums;
}

std::string shapeReport(const std::vector<SongShape>& shapes) {
    std::string out = "\nsong         verse loop                  chorus loop                 "
                      "peaks on it  borrowed  key change  sections\n";
    char text[768];
    std::vector<std::string> progressions, orders;
    int borrowed = 0, lifted = 0, stops = 0, switches = 0, ownVerse = 0;
    for (const SongShape& s : shapes) {
        borrowed += s.borrowed;
        lifted += s.keyChange;
        stops += s.labels.find("(stop)") != std::string::npos;
        switches += s.labels.find("(half)") != std::string::npos ||
                    s.labels.find("(double)") != std::string::npos;
        ownVerse += !s.verse.empty() && s.verse != s.chorus;
        std::snprintf(text, sizeof text, "%-11s  %-26s  %-26s  %5.0f%%       %-8s  %-10s  %s\n",
                      s.id.c_str(), s.verse.c_str(), s.chorus.c_str(), 100 * s.chorusShare,
                      s.borrowed ? "yes" : "-", s.keyChange ? "yes" : "-", s.labels.c_str());
        out += text;
        progressions.push_back(s.chorus);
        orders.push_back(s.order);
    }
    // Alike pairs: progression and form each count one, the drums their correlation.
    struct Pair {
        double score;
        std::size_t i, j;
    };
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        for (std::size_t j = i + 1; j < shapes.size(); ++j) {
            const double score = (shapes[i].chorus == shapes[j].chorus) +
                                 (shapes[i].order == shapes[j].order) +
                                 drumCorrelation(shapes[i], shapes[j]);
            pairs.push_back({score, i, j});
        }
    }
    std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) {
        return x.score != y.score ? x.score > y.score : std::tie(x.i, x.j) < std::tie(y.i, y.j);
    });
    auto distinct = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return std::size_t(std::unique(v.begin(), v.end()) - v.begin());
    };
    std::snprintf(text, sizeof text,
                  "\ndistinct chorus loops %zu, distinct section orders %zu over %zu songs; verse "
                  "loop other than the chorus's in %d, a borrowed chord in %d, a key change in "
                  "%d, a false ending in %d, a tempo-feel switch in %d; most alike by progression "
                  "+ form + drums (0..3):",
                  distinct(progressions), distinct(orders), shapes.size(), ownVerse, borrowed,
                  lifted, stops, switches);
    out += text;
    for (std::size_t k = 0; k < std::min<std::size_t>(5, pairs.size()); ++k) {
        const Pair& p = pairs[k];
        std::snprintf(text, sizeof text, " %s/%s %.2f (drums r %.2f)", shapes[p.i].id.c_str(),
                      shapes[p.j].id.c_str(), p.score, drumCorrelation(shapes[p.i], shapes[p.j]));
        out += text;
    }
    return out + "\n";
}

} // namespace foundry
