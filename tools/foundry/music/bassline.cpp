// Bass lines: the song's own rhythm, one of its genre's, on the root of the bar's chord.
#include "music/parts.hpp"
#include "music/rng.hpp"

namespace foundry {

void writeBass(const Arrangement& a, std::vector<Event>& out) {
    Rng r = rngFor(a.id, "bass");
    const GenreTraits& t = traitsOf(a.style.genre);
    using K = SectionKind;
    const std::vector<BassNote>& drawn = pick(r, t.peakBass);
    for (const Part& p : a.parts) {
        const bool peak = isPeak(p.kind);
        const std::vector<BassNote>& pattern =
            peak && a.style.rolling && !t.rollingBass.empty() ? t.rollingBass : drawn;
        const bool plays = peak || p.kind == K::Verse || (p.kind == K::Build && p.order > 0);
        if (!plays || (t.pianoLed && !peak)) {
            continue;
        }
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
                if (!peak && int(n.at) % 4 != 0 && !t.busyVerseBass) {
                    continue;
                }
                const int midi = root + (n.octave == 1 ? 12 : n.octave == 7 ? 7 : 0);
                addNote(out, a.grid, bar, n.at, n.len * 0.9, midi, vel, Voice::Bass);
            }
        }
    }
}

} // namespace foundry
