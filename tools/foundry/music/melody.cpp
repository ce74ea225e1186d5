// Lead and counter-melody. A melody is built from two-bar motifs: a rhythm and a shape of
// scale steps, laid on whatever chords pass under it, so a repeated motif sounds as a
// sequence. Strong beats land on chord tones; phrases end on the tonic.
#include "music/parts.hpp"
#include "music/rng.hpp"

#include <algorithm>
#include <string>

namespace foundry {

namespace {

using K = SectionKind;

struct MotifNote {
    double at = 0;  // sixteenths from the start of the two-bar cell
    double len = 1; // sixteenths
    int move = 0;   // scale steps from the previous note
};

using Motif = std::vector<MotifNote>;

// One-bar rhythm cells in sixteenths, sparse to dense; the melody is built from two of them.
const std::vector<std::string>& cellsOf(int density, bool fine) {
    static const std::vector<std::vector<std::string>> even = {
        {"x.......x.......", "x...........x...", "x.....x.........", "x.......x...x..."},
        {"x...x...x.x.....", "x.x.....x...x...", "x...x.x.....x...", "x.....x.x...x..."},
        {"x.x.x...x.x.x...", "x...x.x.x.x.x...", "x.x.x.x.x...x...", "x.x...x.x.x.x.x."},
    };
    static const std::vector<std::vector<std::string>> odd = {
        {"x......x........", "x.....x.....x...", "x..x....x.......", "x.......x..x...."},
        {"x..x..x...x.....", "x...x..x..x.....", "x..x..x.x.......", "x.x..x..x...x..."},
        {"x..x..x.x.x.x...", "x.xx.x.xx.x.....", "x..x..x...x.x.x.", "x.x.xx.x..x.x..."},
    };
    return (fine ? odd : even)[std::size_t(density)];
}

Motif makeMotif(Rng& r, double density, bool fine, bool legato, bool cadence) {
    const int level = density < 0.28 ? 0 : density < 0.5 ? 1 : 2;
    // The first bar sets the figure; the second answers it a little lighter.
    const std::string first = pick(r, cellsOf(level, fine && chance(r, 0.6)));
    const std::string second =
        pick(r, cellsOf(std::max(0, level - (chance(r, 0.5) ? 1 : 0)), fine && chance(r, 0.5)));
    std::vector<int> onsets;
    for (int s = 0; s < 32; ++s) {
        const char c = s < 16 ? first[std::size_t(s)] : second[std::size_t(s - 16)];
        if (c == 'x' && (!cadence || s < 24)) {
            onsets.push_back(s);
        }
    }
    Motif m;
    static const std::vector<int> up = {1, 1, 2, 1, 3, -1, 2, 1};
    static const std::vector<int> down = {-1, -1, -2, -1, -3, 1, -2, -1};
    for (std::size_t i = 0; i < onsets.size(); ++i) {
        const int end = i + 1 < onsets.size() ? onsets[i + 1] : 32;
        MotifNote n;
        n.at = onsets[i];
        const double gap = end - onsets[i];
        n.len = legato || gap <= 2 ? gap * 0.92 : std::min(gap, 2.0) * 0.9;
        n.move = i == 0 ? 0 : pick(r, onsets[i] < 16 ? up : down);
        m.push_back(n);
    }
    if (cadence) {
        m.back().len = 32 - m.back().at - 1; // the phrase's last note rings to the bar line
    }
    return m;
}

// The nearest chord tone strictly above (dir 1) or below (dir -1) from; from itself if none.
int nextChordTone(const Key& key, const Chord& c, int from, int dir, int lo, int hi) {
    const auto classes = chordClasses(key, c);
    for (int m = from + dir; m >= lo && m <= hi; m += dir) {
        if (std::find(classes.begin(), classes.end(), ((m % 12) + 12) % 12) != classes.end()) {
            return m;
        }
    }
    return from;
}

struct Line {
    const Arrangement& a;
    std::vector<Event>& out;
    int lo, hi;
    int pitch;

    // Lays a motif from `bar`; cadence lands its last note on the tonic. A pushed motif
    // sounds its downbeat a sixteenth early, across the bar line.
    void play(const Motif& m, int bar, Voice v, float vel, bool cadence, bool push = false) {
        for (std::size_t i = 0; i < m.size(); ++i) {
            const MotifNote& n = m[i];
            const int b = bar + int(n.at) / 16;
            if (b >= a.bars) {
                return;
            }
            const Chord& c = a.chords[std::size_t(b)];
            const Key key = keyAt(a, b);
            int p =
                i == 0 ? nearestChordTone(key, c, pitch, lo, hi) : scaleStep(key, c, pitch, n.move);
            if (p > hi || p < lo) {
                p = scaleStep(key, c, pitch, -n.move);
            }
            if (int(n.at) % 4 == 0) {
                p = nearestChordTone(key, c, p, lo, hi);
                if (p == pitch && n.move != 0) {
                    const int dir = n.move > 0 ? 1 : -1;
                    p = nextChordTone(key, c, pitch, dir, lo, hi);
                    if (p == pitch) { // against the edge of the range: turn back
                        p = nextChordTone(key, c, pitch, -dir, lo, hi);
                    }
                }
            }
            if (cadence && i + 1 == m.size()) {
                // Home to the tonic where the chord holds it, else to the chord's root.
                const auto held = chordClasses(key, c);
                const bool tonicFits = std::find(held.begin(), held.end(), key.tonic) != held.end();
                p = nearestChordTone(key, tonicFits ? Chord{0, {0}} : Chord{c.root, {0}}, p, lo,
                                     hi);
            }
            pitch = p;
            // Notes on the beat lean in; the ones between them sit back a little.
            const float accent = int(n.at) % 4 == 0 ? 1.0f : int(n.at) % 2 == 0 ? 0.88f : 0.8f;
            const double early = push && i == 0 && n.at == 0 ? 1 : 0;
            addNote(out, a.grid, b, n.at - 16 * (int(n.at) / 16) - early, n.len + early, p,
                    vel * accent, v);
        }
    }
};

// Keeps only the notes on beats and lets each ring until the next: a slow, held version.
Motif onBeats(const Motif& m) {
    Motif out;
    for (const auto& n : m) {
        if (int(n.at) % 4 == 0) {
            out.push_back(n);
        }
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double end = i + 1 < out.size() ? out[i + 1].at : 32;
        out[i].len = (end - out[i].at) * 0.95;
    }
    return out;
}

} // namespace

void writeMelodies(const Arrangement& a, std::vector<Event>& out) {
    Rng r = rngFor(a.id, "melody");
    const Genre g = a.style.genre;
    const double pace = std::clamp(150.0 / a.style.bpm, 0.5, 1.15);
    const bool fine = a.style.bpm < 170 && a.grid.sixteenths;
    const bool legato = traitsOf(g).legato || chance(r, 0.4);
    const double hookDensity = (0.5 + 0.2 * uniform(r)) * pace;
    const double verseDensity = (0.3 + 0.15 * uniform(r)) * pace;
    const Motif hook = makeMotif(r, hookDensity, fine, legato, false);
    const Motif hookAnswer = makeMotif(r, hookDensity, fine, legato, false);
    const Motif hookEnd = makeMotif(r, hookDensity * 0.7, fine, legato, true);
    const Motif verse = makeMotif(r, verseDensity, fine, legato, false);
    const Motif verseEnd = makeMotif(r, verseDensity * 0.8, fine, legato, true);
    const bool pushes = chance(r, 0.5); // the hook anticipates its bar lines

    Line lead{a, out, 67, 86, 76};
    Line counter{a, out, 55, 69, 62};
    for (const Part& p : a.parts) {
        const float vel = 0.6f + 0.4f * p.energy;
        const bool peak = isPeak(p.kind);
        if (!peak && p.kind != K::Verse && p.kind != K::Break) {
            continue;
        }
        for (int b = 0; b < p.bars; b += 2) {
            const int bar = p.firstBar + b;
            const int cell = (b / 2) % 4; // four cells make an eight-bar phrase
            const bool last = cell == 3 || b + 2 >= p.bars;
            if (peak) {
                lead.lo = 69;
                lead.hi = 88;
                const Motif& m = last ? hookEnd : cell == 2 ? hookAnswer : hook;
                lead.play(m, bar, Voice::Lead, vel, last, pushes && b > 0 && cell % 2 == 1);
            } else if (p.kind == K::Verse) {
                lead.lo = 64;
                lead.hi = 81;
                lead.play(last ? verseEnd : verse, bar, Voice::Lead, 0.85f * vel, last);
            } else {
                lead.lo = 67;
                lead.hi = 84;
                lead.play(onBeats(last ? hookEnd : hook), bar, Voice::Lead, 0.7f * vel, last);
            }
        }
        // The counter-melody moves in half and whole notes under the lead.
        const bool counterPlays = peak || (p.kind == K::Verse && p.order > 0);
        for (int b = 0; counterPlays && b < p.bars; ++b) {
            const int bar = p.firstBar + b;
            const Chord& c = a.chords[std::size_t(bar)];
            const int span = peak ? 8 : 16;
            for (int s = 0; s < 16; s += span) {
                const int target = counter.pitch + below(r, 5) - 2;
                counter.pitch = nearestChordTone(keyAt(a, bar), c, target, counter.lo, counter.hi);
                if (peak && chance(r, 0.3)) {
                    addNote(out, a.grid, bar, s, 5.5, counter.pitch, 0.8f * vel, Voice::Counter);
                    const int passing =
                        scaleStep(keyAt(a, bar), c, counter.pitch, chance(r, 0.5) ? 1 : -1);
                    addNote(out, a.grid, bar, s + 6, 1.8, passing, 0.7f * vel, Voice::Counter);
                } else {
                    addNote(out, a.grid, bar, s, span * 0.95, counter.pitch, 0.8f * vel,
                            Voice::Counter);
                }
            }
        }
    }
}

} // namespace foundry
