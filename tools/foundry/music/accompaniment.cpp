// Harmony parts: held pads, rhythmic chord stabs, arpeggios, piano and a plucked ostinato.
#include "music/parts.hpp"
#include "music/rng.hpp"

#include <string>

namespace foundry {

namespace {

using K = SectionKind;

// The same root and quality: IV held into iv would swallow the borrowed chord.
bool sameChord(const Chord& x, const Chord& y) {
    return x.root == y.root && x.intervals == y.intervals;
}

struct Writer {
    const Arrangement& a;
    std::vector<Event>& out;
    std::vector<int> voicing;

    const std::vector<int>& voice(int bar, int centre) {
        voicing = voiceChord(keyAt(a, bar), a.chords[std::size_t(bar)], voicing, centre);
        return voicing;
    }

    // One held chord per chord change, each note its own event.
    void held(const Part& p, Voice v, float vel, int centre) {
        for (int b = 0; b < p.bars; ++b) {
            const int bar = p.firstBar + b;
            int span = 1;
            while (b + span < p.bars &&
                   sameChord(a.chords[std::size_t(bar + span)], a.chords[std::size_t(bar)]) &&
                   span < 2) {
                ++span;
            }
            for (int m : voice(bar, centre)) {
                addNote(out, a.grid, bar, 0, 16 * span - 0.5, m, vel, v);
            }
            b += span - 1;
        }
    }

    void stabs(const Part& p, const std::string& pattern, Voice v, float vel, int centre) {
        for (int b = 0; b < p.bars; ++b) {
            const int bar = p.firstBar + b;
            const auto notes = voice(bar, centre);
            for (std::size_t s = 0; s < pattern.size(); ++s) {
                if (pattern[s] != 'x' || (!a.grid.sixteenths && s % 2)) {
                    continue;
                }
                for (int m : notes) {
                    addNote(out, a.grid, bar, double(s), 1.6, m, vel, v);
                }
            }
        }
    }

    void arp(const Part& p, Voice v, float vel, int order, int step) {
        for (int b = 0; b < p.bars; ++b) {
            const int bar = p.firstBar + b;
            auto notes = voice(bar, 76);
            const std::size_t k = notes.size();
            for (std::size_t i = 0; i < k; ++i) {
                notes.push_back(notes[i] + 12);
            }
            for (int s = 0, i = 0; s < 16; s += step, ++i) {
                const std::size_t n = notes.size();
                std::size_t idx = std::size_t(i) % n;
                if (order == 1) { // up and down
                    const std::size_t cycle = 2 * n - 2;
                    idx = std::size_t(i) % cycle;
                    idx = idx < n ? idx : cycle - idx;
                } else if (order == 2) { // leaping
                    idx = (std::size_t(i) * 3) % n;
                }
                addNote(out, a.grid, bar, s, step * 0.8, notes[idx], vel, v);
            }
        }
    }

    // Left-hand piano: root, fifth, octave, tenth in eighths.
    void brokenChords(const Part& p, float vel) {
        for (int b = 0; b < p.bars; ++b) {
            const int bar = p.firstBar + b;
            const Chord& c = a.chords[std::size_t(bar)];
            const int root = rootIn(keyAt(a, bar), c, 43);
            const int third = c.intervals.size() > 1 ? c.intervals[1] : 4;
            const int figure[8] = {0, 7, 12, third + 12, 19, third + 12, 12, 7};
            for (int i = 0; i < 8; ++i) {
                addNote(out, a.grid, bar, 2 * i, i == 0 ? 7.5 : 3.5, root + figure[i],
                        (i == 0 ? 1.0f : 0.75f) * vel, Voice::Piano);
            }
        }
    }

    // A plucked ostinato on chord tones in eighths.
    void ostinato(const Part& p, float vel) {
        for (int b = 0; b < p.bars; ++b) {
            const int bar = p.firstBar + b;
            const auto notes = voice(bar, 67);
            for (int s = 0, i = 0; s < 16; s += 2, ++i) {
                if (s == 6 || s == 14) {
                    continue; // a breath in the figure keeps it from droning
                }
                addNote(out, a.grid, bar, s, 1.5, notes[std::size_t(i) % notes.size()], vel,
                        Voice::Pluck);
            }
        }
    }
};

} // namespace

void writeHarmony(const Arrangement& a, std::vector<Event>& out) {
    Rng r = rngFor(a.id, "harmony");
    Writer w{a, out, {}};
    const GenreTraits& t = traitsOf(a.style.genre);
    const int arpOrder = below(r, 3);
    // A rolling song's arp keeps to sixteenths a little past the tempo where others go to eighths.
    const int arpStep = (a.style.bpm <= 150 || a.style.rolling) && a.grid.sixteenths ? 1 : 2;
    for (const Part& p : a.parts) {
        const float vel = 0.6f + 0.4f * p.energy;
        const bool peak = isPeak(p.kind);
        const bool quiet = p.kind == K::Intro || p.kind == K::Break || p.kind == K::Outro;
        if (t.pianoLed) {
            if (p.kind == K::Intro || p.kind == K::Outro) {
                w.held(p, Voice::Piano, 0.7f * vel, 60);
            } else {
                w.brokenChords(p, 0.8f * vel);
            }
            if (peak || p.kind == K::Break) {
                w.held(p, Voice::Pad, 0.6f * vel, 64);
            }
            continue;
        }
        if (quiet || p.kind == K::Verse || (peak && t.padInPeak)) {
            w.held(p, Voice::Pad, (quiet ? 0.9f : 0.7f) * vel, 64);
        }
        if (peak && !t.stabs.empty()) {
            w.stabs(p, t.stabs, Voice::Chord, 0.8f * vel, 67);
        }
        if (peak && t.chordPad) {
            w.held(p, Voice::Chord, 0.6f * vel, 69);
        }
        if (t.arps && (peak || p.kind == K::Build || (p.kind == K::Intro && t.chordPad))) {
            w.arp(p, Voice::Arp, (p.kind == K::Intro ? 0.5f : 0.75f) * vel, arpOrder, arpStep);
        }
        if (t.plucks && p.kind == K::Verse) {
            w.ostinato(p, 0.7f * vel);
        }
        if (p.kind == K::Break && t.brokenBreak) {
            w.brokenChords(p, 0.6f * vel);
        }
    }
}

} // namespace foundry
