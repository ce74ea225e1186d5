// Drum parts: each song's own bars from its genre's, build-up rolls, fills and crashes.
#include "music/parts.hpp"
#include "music/rng.hpp"

#include <string>

namespace foundry {

namespace {

using K = SectionKind;

bool hitAt(const std::string& p, std::size_t s) {
    return s < p.size() && p[s] == 'x';
}

struct Writer {
    const Arrangement& a;
    std::vector<Event>& out;

    void hit(int bar, double s, Voice v, float vel, double len = 1) {
        if (!a.grid.sixteenths && int(s) % 2) {
            return; // too fast to play: keep eighths only
        }
        addNote(out, a.grid, bar, s, len, 0, vel, v);
    }

    // Plays the pattern's first `upTo` sixteenths.
    void pattern(int bar, const std::string& p, Voice v, float vel, double len = 1,
                 std::size_t upTo = 16) {
        for (std::size_t s = 0; s < p.size() && s < upTo; ++s) {
            // Hats lean on the off-beat eighths and go light on the sixteenths between.
            const float lean = v != Voice::HatClosed ? 1.0f
                               : s % 4 == 2          ? 1.0f
                               : s % 2               ? 0.7f
                                                     : 0.85f;
            if (p[s] == 'x') {
                hit(bar, double(s), v, vel * lean, len);
            } else if (p[s] == 'g') {
                hit(bar, double(s), v, vel * 0.45f, len);
            }
        }
    }

    // `count` even strokes over the bar's last beat: four sixteenths or six triplets.
    void roll(int bar, int count, Voice v, float from, float to) {
        for (int k = 0; k < count; ++k) {
            const double at = 12 + 4.0 * k / count;
            hit(bar, at, v, from + (to - from) * k / (count - 1));
        }
    }
};

// What one song's drummer plays: its bars and habits, drawn once from its genre's.
struct Drummer {
    DrumBar main, answer;       // the answer bar takes every second phrase
    std::vector<DrumBar> chops; // a breakbeat song's own breaks, chopped afresh every bar
    std::string peakHat;        // "" keeps the bar's own hats in the peaks
    bool pickup;                // a kick on the last sixteenth before each new phrase
    bool halfVerse;             // the first verse runs at half time
    bool tripletFills;
    bool tripletRolls; // the hats' last beat in triplets at the end of each phrase
    bool halfFeel;     // the bar's backbeat falls on beat three
};

Drummer drummerFor(const Arrangement& a, Rng& r) {
    const GenreTraits& t = traitsOf(a.style.genre);
    const int n = int(t.bars.size());
    // The bar the drummer draws for itself, unless the catalogue spread its genre's bars over
    // its songs and gave it another: then the drawn one answers it.
    const int own = below(r, n);
    const int main = a.style.groove % n;
    const int answer = chance(r, 0.5) ? (main + 1 + below(r, n - 1)) % n : own;
    static const std::vector<std::string> peakHats = {"", "x.xxx.xxx.xxx.xx", "xxxxxxxxxxxxxxxx",
                                                      "..x...x...x...x."};
    Drummer d;
    d.main = t.bars[std::size_t(main)];
    d.answer = t.bars[std::size_t(answer)];
    // Each breakbeat song cuts its own few breaks, not the genre's whole crate.
    d.chops = {d.main, t.bars[std::size_t((main + 1 + below(r, n - 1)) % n)]};
    if (chance(r, 0.5)) {
        d.chops.push_back(t.bars[std::size_t((main + 1 + below(r, n - 1)) % n)]);
    }
    // A breakbeat song rides its own cymbal line over the chopped breaks.
    static const std::vector<std::string> breakHats = {"", "x...x...x...x...", "..x...x...x...x.",
                                                       "x.x...x.x.x...x."};
    d.peakHat = t.fourFloor ? pick(r, peakHats) : t.breakbeat ? pick(r, breakHats) : "";
    d.pickup = t.fourFloor && chance(r, 0.5);
    d.halfVerse = t.halfTimeVerse && chance(r, 0.6);
    d.tripletFills = t.triplets && chance(r, 0.7);
    d.tripletRolls = t.triplets && chance(r, 0.5);
    d.halfFeel = !hitAt(d.main.snare, 4) && !hitAt(d.main.clap, 4);
    return d;
}

} // namespace

void writeDrums(const Arrangement& a, std::vector<Event>& out) {
    Rng r = rngFor(a.id, "drums");
    Writer w{a, out};
    const GenreTraits& t = traitsOf(a.style.genre);
    const Drummer d = drummerFor(a, r);
    for (const Part& p : a.parts) {
        for (int b = 0; b < p.bars; ++b) {
            // The outro thins out towards the end of the song.
            const float fade = p.kind == K::Outro ? 1.0f - 0.6f * b / p.bars : 1.0f;
            const float e = (0.55f + 0.45f * p.energy) * fade;
            const int bar = p.firstBar + b;
            DrumBar kit = t.breakbeat ? pick(r, d.chops) : (b / 4) % 2 ? d.answer : d.main;
            const bool phraseEnd = b % 4 == 3;
            const bool lastHalf = b >= p.bars / 2;
            const bool peak = isPeak(p.kind);
            if ((p.kind == K::Verse && p.order == 0 && d.halfVerse) || p.feel == Feel::Half) {
                kit = {"x.........x.....", "........x.......", "", kit.hat, ""};
            }
            if (p.feel == Feel::Double) {
                // The backbeat on every second eighth over the bar's own kick and hats.
                kit = {kit.kick, "..x...x...x...x.", "", kit.hat, ""};
            }
            switch (p.kind) {
            case K::Intro:
                w.pattern(bar, kit.hat, Voice::HatClosed, 0.5f * e);
                if (lastHalf && !t.pianoLed) {
                    w.pattern(bar, "x...x...x...x...", Voice::Kick, 0.7f * e);
                }
                break;
            case K::Verse:
            case K::Chorus:
            case K::Drop: {
                if (t.pianoLed && !peak && p.order == 0 && !lastHalf) {
                    w.pattern(bar, "x.x.x.x.x.x.x.x.", Voice::Ride, 0.5f * e);
                    break;
                }
                w.pattern(bar, kit.kick, Voice::Kick, e);
                if (peak && d.pickup && phraseEnd) {
                    w.hit(bar, 15, Voice::Kick, 0.8f * e);
                }
                const bool fill = peak && phraseEnd;
                w.pattern(bar, kit.snare, Voice::Snare, 0.9f * e, 1, fill ? 12 : 16);
                w.pattern(bar, kit.clap, Voice::Clap, 0.85f * e);
                const std::string& hats = peak && !d.peakHat.empty() ? d.peakHat
                                          : peak || t.breakbeat || t.halfTimeVerse
                                              ? kit.hat
                                              : std::string("..x...x...x...x.");
                const bool rollHats = d.tripletRolls && b % 4 == 1;
                w.pattern(bar, hats, Voice::HatClosed, 0.55f * e, 1, rollHats ? 12 : 16);
                if (rollHats) {
                    w.roll(bar, 6, Voice::HatClosed, 0.35f * e, 0.6f * e);
                }
                if (peak) {
                    w.pattern(bar, kit.open, Voice::HatOpen, 0.5f * e, 2);
                }
                if (peak && b % 8 == 0) {
                    w.hit(bar, 0, Voice::Crash, 0.8f * e, 8);
                }
                if (fill) {
                    // A fill into the next phrase: toms falling in pitch, or a snare roll.
                    if (b % 8 == 7) {
                        for (int s = 12; s < 16; ++s) {
                            addNote(out, a.grid, bar, s, 1, 50 - 3 * (s - 12), 0.8f * e,
                                    Voice::Tom);
                        }
                    } else {
                        w.roll(bar, d.tripletFills ? 6 : 4, Voice::Snare, 0.5f * e, 0.8f * e);
                    }
                }
                if (t.pianoLed && peak) {
                    w.pattern(bar, "x...x...x...x...", Voice::Ride, 0.4f * e);
                }
                break;
            }
            case K::Build: {
                // The roll tightens towards the drop: quarters, eighths, then sixteenths.
                const double progress = double(b) / p.bars;
                const int every = progress < 0.5 ? 4 : progress < 0.75 ? 2 : 1;
                for (int s = 0; s < 16; s += every) {
                    const float rise = float(0.35 + 0.65 * (b * 16 + s) / (p.bars * 16.0));
                    w.hit(bar, s, Voice::Snare, rise * e);
                }
                w.pattern(bar, d.halfFeel ? "x.......x......." : "x...x...x...x...", Voice::Kick,
                          0.85f * e);
                w.pattern(bar, "..x...x...x...x.", Voice::HatClosed, 0.45f * e);
                break;
            }
            case K::Break:
                if (t.rideInBreak) {
                    w.pattern(bar, lastHalf ? "x.x.x.x.x.x.x.x." : "x.......x.......", Voice::Ride,
                              0.4f * e);
                }
                break;
            case K::Outro:
                if (!lastHalf) {
                    w.pattern(bar, kit.kick, Voice::Kick, 0.8f * e);
                    w.pattern(bar, kit.snare.empty() ? kit.clap : kit.snare, Voice::Snare,
                              0.6f * e);
                }
                w.pattern(bar, "..x...x...x...x.", Voice::HatClosed, 0.4f * e);
                if (b == 0) {
                    w.hit(bar, 0, Voice::Crash, 0.7f * e, 8);
                }
                break;
            }
        }
    }
}

} // namespace foundry
