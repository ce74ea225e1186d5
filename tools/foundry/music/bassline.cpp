// Bass lines: each genre's rhythm on the root of the bar's chord.
#include "music/parts.hpp"

namespace foundry {

namespace {

using K = SectionKind;

struct BassNote {
    double at, len; // sixteenths
    int octave;     // 0 root, 1 an octave up, 7 the fifth
};

std::vector<BassNote> patternOf(Genre g, bool peak) {
    switch (g) {
    case Genre::Trance:
        if (peak) {
            return {{1, 1, 0}, {2, 1, 0},  {3, 1, 0},  {5, 1, 0},  {6, 1, 0},  {7, 1, 0},
                    {9, 1, 0}, {10, 1, 0}, {11, 1, 0}, {13, 1, 0}, {14, 1, 0}, {15, 1, 0}};
        }
        return {{2, 2, 0}, {6, 2, 0}, {10, 2, 0}, {14, 2, 0}};
    case Genre::House:
        return {{2, 1.5, 0}, {6, 1.5, 0}, {7, 1, 1}, {10, 1.5, 0}, {13, 1, 0}, {14, 1.5, 1}};
    case Genre::Hardcore:
        return {{2, 2, 0}, {6, 2, 0}, {10, 2, 0}, {14, 2, 0}};
    case Genre::DrumAndBass:
        return {{0, 6, 0}, {6, 4, 7}, {10, 6, 0}};
    case Genre::FutureBass:
        return {{0, 6, 0}, {6, 4, 0}, {10, 6, 1}};
    case Genre::Halftime:
        return {{0, 8, 0}, {8, 4, 0}, {12, 4, 1}};
    case Genre::Chiptune:
        return {{0, 2, 0}, {2, 2, 1},  {4, 2, 0},  {6, 2, 1},
                {8, 2, 0}, {10, 2, 1}, {12, 2, 0}, {14, 2, 1}};
    case Genre::Synthwave:
        return {{0, 2, 0}, {2, 2, 0},  {4, 2, 0},  {6, 2, 1},
                {8, 2, 0}, {10, 2, 0}, {12, 2, 0}, {14, 2, 1}};
    case Genre::Breakcore:
        return {{0, 12, 0}, {12, 4, 7}};
    case Genre::Piano:
        return {{0, 8, 0}, {8, 8, 7}};
    }
    return {};
}

} // namespace

void writeBass(const Arrangement& a, std::vector<Event>& out) {
    for (const Part& p : a.parts) {
        const bool peak = isPeak(p.kind);
        const bool plays = peak || p.kind == K::Verse || (p.kind == K::Build && p.order > 0);
        if (!plays || (a.style.genre == Genre::Piano && !peak)) {
            continue;
        }
        const auto pattern = patternOf(a.style.genre, peak);
        const float vel = 0.6f + 0.4f * p.energy;
        for (int b = 0; b < p.bars; ++b) {
            const int bar = p.firstBar + b;
            const Chord& c = a.chords[std::size_t(bar)];
            const int root = rootIn(keyAt(a, bar), c, 33);
            for (const BassNote& n : pattern) {
                if (!a.grid.sixteenths && (int(n.at) % 2)) {
                    continue;
                }
                // In a verse the bass holds back: only the notes on beats.
                if (!peak && int(n.at) % 4 != 0 && a.style.genre != Genre::Trance &&
                    a.style.genre != Genre::Hardcore) {
                    continue;
                }
                const int midi = root + (n.octave == 1 ? 12 : n.octave == 7 ? 7 : 0);
                addNote(out, a.grid, bar, n.at, n.len * 0.9, midi, vel, Voice::Bass);
            }
        }
    }
}

} // namespace foundry
