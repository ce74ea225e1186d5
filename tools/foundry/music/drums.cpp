// Drum patterns per genre, build-up rolls, fills and crashes.
#include "music/parts.hpp"
#include "music/rng.hpp"

#include <string>

namespace foundry {

namespace {

using K = SectionKind;

struct Kit {
    std::string kick, snare, clap, hat, open; // one character per sixteenth: 'x' hit, 'g' ghost
};

Kit kitOf(Genre g, int variant) {
    switch (g) {
    case Genre::DrumAndBass:
        return variant % 2 ? Kit{"x.........x.....", "....x.......x...", "", "x.x.x.x.x.x.x.xx",
                                 ".......g.......g"}
                           : Kit{"x.x.......x.....", "....x..g.g..x...", "", "x.x.x.x.x.x.x.x.",
                                 "..............x."};
    case Genre::Breakcore: {
        static const Kit chops[] = {
            {"x.x.......xx....", "....x..x.x..x..x", "", "x.x.x.x.x.x.x.x.", ""},
            {"x.........x.x...", "....x.x....xx.x.", "", "x.x.x.x.x.x.x.x.", ""},
            {"x..x..x...x.....", "....x.......x.xx", "", "xxx.xxx.xxx.xxx.", ""},
            {"xx......x.x.....", "..x.x..x..x.x.x.", "", "x.x.x.x.x.x.x.x.", ""},
        };
        return chops[variant % 4];
    }
    case Genre::Halftime:
        return {"x.........x.....", "........x.......", "", "x.x.x.x.x.x.x.x.", ""};
    case Genre::FutureBass:
        return {"x.....x...x.....", "", "........x.......", "..x...x...x...x.",
                variant % 2 ? "..............x." : ""};
    case Genre::Piano:
        return {"x.......x.x.....", "....x.......x...", "", "x.x.x.x.x.x.x.x.", ""};
    case Genre::Hardcore:
        return {"x...x...x...x...", "....x.......x...", "....x.......x...", "..x...x...x...x.", ""};
    case Genre::Chiptune:
        return {"x...x...x...x...", "....x.......x...", "", "x.xxx.xxx.xxx.xx", ""};
    case Genre::Synthwave:
        return {"x...x...x...x...", "....x.......x...", "", "x.x.x.x.x.x.x.x.", ""};
    case Genre::House:
        return {"x...x...x...x...", "", "....x.......x...", "x.x.x.x.x.x.x.x.", "..x...x...x...x."};
    case Genre::Trance:
        return {"x...x...x...x...", "", "....x.......x...", "xx.xxx.xxx.xxx.x", "..x...x...x...x."};
    }
    return {};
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

    void pattern(int bar, const std::string& p, Voice v, float vel, double len = 1) {
        for (std::size_t s = 0; s < p.size(); ++s) {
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
};

} // namespace

void writeDrums(const Arrangement& a, std::vector<Event>& out) {
    Rng r = rngFor(a.id, "drums");
    Writer w{a, out};
    const Genre g = a.style.genre;
    const bool halfFeel = g == Genre::Halftime || g == Genre::FutureBass;
    // Songs of one genre still differ in their drummer: the peak's hat figure and whether
    // the kick picks up into each new phrase.
    const bool fourFloor = g == Genre::Trance || g == Genre::House || g == Genre::Synthwave ||
                           g == Genre::Hardcore || g == Genre::Chiptune;
    static const std::vector<std::string> peakHats = {"", "x.xxx.xxx.xxx.xx", "xxxxxxxxxxxxxxxx"};
    const std::string& peakHat = fourFloor ? pick(r, peakHats) : peakHats[0];
    const bool pickup = fourFloor && chance(r, 0.5);
    for (const Part& p : a.parts) {
        for (int b = 0; b < p.bars; ++b) {
            // The outro thins out towards the end of the song.
            const float fade = p.kind == K::Outro ? 1.0f - 0.6f * b / p.bars : 1.0f;
            const float e = (0.55f + 0.45f * p.energy) * fade;
            const int bar = p.firstBar + b;
            const Kit kit = kitOf(g, g == Genre::Breakcore ? below(r, 4) : b / 4);
            const bool phraseEnd = b % 4 == 3;
            const bool lastHalf = b >= p.bars / 2;
            switch (p.kind) {
            case K::Intro:
                w.pattern(bar, kit.hat, Voice::HatClosed, 0.5f * e);
                if (lastHalf && g != Genre::Piano) {
                    w.pattern(bar, "x...x...x...x...", Voice::Kick, 0.7f * e);
                }
                break;
            case K::Verse:
            case K::Chorus:
            case K::Drop: {
                const bool peak = isPeak(p.kind);
                if (g == Genre::Piano && !peak && p.order == 0 && !lastHalf) {
                    w.pattern(bar, "x.x.x.x.x.x.x.x.", Voice::Ride, 0.5f * e);
                    break;
                }
                w.pattern(bar, kit.kick, Voice::Kick, e);
                if (peak && pickup && b % 4 == 3) {
                    w.hit(bar, 14, Voice::Kick, 0.8f * e);
                }
                w.pattern(bar, phraseEnd && peak ? kit.snare.substr(0, 12) : kit.snare,
                          Voice::Snare, 0.9f * e);
                w.pattern(bar, kit.clap, Voice::Clap, 0.85f * e);
                w.pattern(bar,
                          peak && !peakHat.empty()          ? peakHat
                          : peak || g == Genre::DrumAndBass ? kit.hat
                                                            : "..x...x...x...x.",
                          Voice::HatClosed, 0.55f * e);
                if (peak) {
                    w.pattern(bar, kit.open, Voice::HatOpen, 0.5f * e, 2);
                }
                if (peak && b % 8 == 0) {
                    w.hit(bar, 0, Voice::Crash, 0.8f * e, 8);
                }
                if (peak && phraseEnd) {
                    // A fill into the next phrase: snares, or toms falling in pitch.
                    if (b % 8 == 7) {
                        for (int s = 12; s < 16; ++s) {
                            addNote(out, a.grid, bar, s, 1, 50 - 3 * (s - 12), 0.8f * e,
                                    Voice::Tom);
                        }
                    } else {
                        for (int s = 12; s < 16; ++s) {
                            w.hit(bar, s, Voice::Snare, (0.5f + 0.1f * (s - 12)) * e);
                        }
                    }
                }
                if (g == Genre::Piano && peak) {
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
                w.pattern(bar, halfFeel ? "x.......x......." : "x...x...x...x...", Voice::Kick,
                          0.85f * e);
                w.pattern(bar, "..x...x...x...x.", Voice::HatClosed, 0.45f * e);
                break;
            }
            case K::Break:
                if (g == Genre::Breakcore || g == Genre::DrumAndBass) {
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
