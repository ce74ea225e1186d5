#include "music/genre_traits.hpp"

namespace foundry {

namespace {

using T = Tone;
using B = BassTone;

// Bass bars shared by several genres.
const std::vector<BassNote> kOffbeats = {{2, 2, 0}, {6, 2, 0}, {10, 2, 0}, {14, 2, 0}};
const std::vector<BassNote> kGallop = {{2, 1, 0},  {3, 1, 0},  {6, 1, 0},  {7, 1, 0},
                                       {10, 1, 0}, {11, 1, 0}, {14, 1, 0}, {15, 1, 0}};
const std::vector<BassNote> kRolling = {{1, 1, 0},  {2, 1, 0},  {3, 1, 0},  {5, 1, 0},
                                        {6, 1, 0},  {7, 1, 0},  {9, 1, 0},  {10, 1, 0},
                                        {11, 1, 0}, {13, 1, 0}, {14, 1, 0}, {15, 1, 0}};
const std::vector<BassNote> kOctaves = {{0, 2, 0}, {2, 2, 1},  {4, 2, 0},  {6, 2, 1},
                                        {8, 2, 0}, {10, 2, 1}, {12, 2, 0}, {14, 2, 1}};
// Three, three, two: the push across the beat that pop and game music lean on.
const std::vector<BassNote> kTresillo = {{0, 3, 0},  {3, 3, 1},  {6, 2, 0},
                                         {8, 3, 0}, {11, 3, 1}, {14, 2, 7}};

std::vector<GenreTraits> makeTraits() {
    std::vector<GenreTraits> t(10);
    t[int(Genre::Trance)] = {
        .name = "trance",
        .forms = {0, 3, 4, 5, 7},
        .bars = {{"x...x...x...x...", "", "....x.......x...", "xx.xxx.xxx.xxx.x", "..x...x...x...x."},
                 {"x...x...x...x...", "", "....x.......x...", "..x...x...x...x.", "..x...x...x...x."},
                 {"x...x...x...x..x", "", "....x.......x...", "x.x.x.x.x.x.x.x.", "..x...x...x...x."},
                 {"x...x...x...x...", "....x.......x...", "", "x.xxx.xxx.xxx.xx", "..x.......x....."}},
        .fourFloor = true,
        .peakBass = {kRolling, kOffbeats, kGallop},
        .busyVerseBass = true,
        .lifts = true,
        .arps = true,
        .plucks = true,
        .padInPeak = true,
        .chordPad = true,
        .clubIntro = true,
        .leads = {T::Supersaw, T::Supersaw, T::Saw, T::Pluck},
        .counters = {T::Soft, T::Bell},
        .chords = {T::Supersaw},
        .basses = {B::Saw, B::Sub},
        .sidechain = {0.55f, 0.85f},
        .kickPitch = {150, 190},
        .reverbDecay = {2.2f, 3.6f},
    };
    t[int(Genre::House)] = {
        .name = "house",
        .forms = {0, 4, 6, 7},
        .bars = {{"x...x...x...x...", "", "....x.......x...", "x.x.x.x.x.x.x.x.", "..x...x...x...x."},
                 {"x...x...x...x...", "", "....x.......x...", "..x...x...x...xx", "..x...x...x...x."},
                 {"x...x...x...x...", "......g.....x...", "....x.......x...", "x.xxx.xxx.xxx.xx", "..x.......x....."},
                 {"x...x...x..xx...", "", "....x.......x..g", "x.x.x.x.x.x.x.x.", "..x...x...x...x."}},
        .fourFloor = true,
        .swing = {0.08f, 0.28f},
        .peakBass = {{{2, 1.5, 0}, {6, 1.5, 0}, {7, 1, 1}, {10, 1.5, 0}, {13, 1, 0}, {14, 1.5, 1}},
                     {{0, 1.5, 0}, {3, 1, 0}, {6, 1.5, 1}, {10, 1.5, 0}, {11, 1, 0}, {14, 1, 0}},
                     kOffbeats},
        .sevenths = true,
        .stabs = "..x...x...x...x.",
        .plucks = true,
        .leads = {T::Saw, T::Pluck, T::Square, T::Piano},
        .counters = {T::Soft, T::Piano},
        .chords = {T::Piano, T::Pluck},
        .basses = {B::Sub, B::Saw},
        .sidechain = {0.35f, 0.65f},
        .kickDecay = {0.26f, 0.32f},
        .reverbDecay = {1.4f, 2.6f},
    };
    t[int(Genre::Hardcore)] = {
        .name = "hardcore",
        .forms = {0, 1, 3, 4},
        .bars = {{"x...x...x...x...", "....x.......x...", "....x.......x...", "..x...x...x...x.", ""},
                 {"x...x...x...x...", "....x.......x...", "", "x.x.x.x.x.x.x.x.", "..x...x...x...x."},
                 {"x...x...x...x.x.", "....x.......x...", "....x.......x...", "xxxxxxxxxxxxxxxx", ""}},
        .fourFloor = true,
        .peakBass = {kOffbeats, kGallop},
        .busyVerseBass = true,
        .lifts = true,
        .stabs = "..x...x...x...x.",
        .arps = true,
        .brokenBreak = true,
        .leads = {T::Supersaw, T::Supersaw, T::Square},
        .counters = {T::Soft},
        .chords = {T::Piano, T::Supersaw},
        .basses = {B::Saw},
        .sidechain = {0.45f, 0.75f},
        .kickPitch = {200, 250},
        .kickDecay = {0.36f, 0.46f},
        .kickDrive = {3, 5},
        .saturation = {0.2f, 0.5f},
    };
    t[int(Genre::FutureBass)] = {
        .name = "future bass",
        .forms = {0, 1, 3, 7},
        .bars = {{"x.....x...x.....", "", "........x.......", "..x...x...x...x.", "..............x."},
                 {"x.........x.x...", "", "........x.......", "x.x.x.x.x.x.x.x.", ""},
                 {"x.....x.x.......", "........x.......", "", "..x...x...x...x.", "......x........."}},
        .halfTimeVerse = true,
        .triplets = true,
        .swing = {0.04f, 0.2f},
        .peakBass = {{{0, 6, 0}, {6, 4, 0}, {10, 6, 1}}, {{0, 3, 0}, {3, 3, 0}, {6, 4, 1}, {12, 4, 0}}},
        .sevenths = true,
        .lifts = true,
        .legato = true,
        .stabs = "x..x..x...x.x...",
        .arps = true,
        .clubIntro = true,
        .leads = {T::Square, T::Bell, T::Supersaw, T::Pluck},
        .counters = {T::Soft, T::Bell},
        .chords = {T::Supersaw},
        .basses = {B::Sub, B::Reese},
        .sidechain = {0.7f, 0.95f},
        .snareDecay = {0.22f, 0.32f},
    };
    t[int(Genre::Chiptune)] = {
        .name = "chiptune",
        .forms = {1, 2, 6},
        .bars = {{"x...x...x...x...", "....x.......x...", "", "x.xxx.xxx.xxx.xx", ""},
                 {"x.....x.x.......", "....x.......x...", "", "x.x.x.x.x.x.x.x.", ""},
                 {"x..x..x...x.....", "....x.......x...", "", "xxxxxxxxxxxxxxxx", ""},
                 {"x...x...x...x...", "....x..g....x...", "", "..x...x...x...x.", ""}},
        .fourFloor = true,
        .swing = {0, 0.15f},
        .peakBass = {kOctaves,
                     {{0, 2, 0}, {2, 2, 7}, {4, 2, 1}, {6, 2, 7}, {8, 2, 0}, {10, 2, 7}, {12, 2, 1}, {14, 2, 7}},
                     kTresillo},
        .lifts = true,
        .stabs = "x.....x.....x...",
        .arps = true,
        .leads = {T::Square},
        .counters = {T::Square, T::Soft},
        .chords = {T::Square},
        .arp = T::Square,
        .basses = {B::Square},
        .kickPitch = {230, 290},
        .kickDecay = {0.13f, 0.2f},
        .snareDecay = {0.1f, 0.15f},
        .hatDecay = {0.02f, 0.04f},
        .reverbDecay = {0.9f, 1.6f},
    };
    t[int(Genre::Breakcore)] = {
        .name = "breakcore",
        .forms = {3, 4, 5},
        .bars = {{"x.x.......xx....", "....x..x.x..x..x", "", "x.x.x.x.x.x.x.x.", ""},
                 {"x.........x.x...", "....x.x....xx.x.", "", "x.x.x.x.x.x.x.x.", ""},
                 {"x..x..x...x.....", "....x.......x.xx", "", "xxx.xxx.xxx.xxx.", ""},
                 {"xx......x.x.....", "..x.x..x..x.x.x.", "", "x.x.x.x.x.x.x.x.", ""},
                 {"x.x...x...x.x...", "....x..x....x.x.", "", "x.x.x.x.x.x.x.x.", ""},
                 {"x..x......x..x..", "..x.x.x...x.x..x", "", "xxx.xxx.xxx.xxx.", ""}},
        .breakbeat = true,
        .halfTimeVerse = true,
        .triplets = true,
        .rideInBreak = true,
        .swing = {0, 0.08f},
        .peakBass = {{{0, 12, 0}, {12, 4, 7}}, {{0, 6, 0}, {6, 6, 7}, {12, 4, 0}}},
        .padInPeak = true,
        .brokenBreak = true,
        .leads = {T::Piano, T::Bell, T::Saw},
        .counters = {T::Bell, T::Soft},
        .chords = {T::Supersaw},
        .basses = {B::Sub, B::Reese},
        .kickDecay = {0.18f, 0.26f},
        .kickDrive = {2, 3},
        .snareTone = {1.2f, 1.6f},
        .snareDecay = {0.12f, 0.2f},
        .saturation = {0.2f, 0.6f},
    };
    t[int(Genre::Piano)] = {
        .name = "piano",
        .forms = {1, 2, 6},
        .bars = {{"x.......x.x.....", "....x.......x...", "", "x.x.x.x.x.x.x.x.", ""},
                 {"x.....x.x.......", "....x.......x...", "", "x...x...x...x...", ""},
                 {"x.......x.......", "....x.......x.g.", "", "x.x.x.x.x.x.x.x.", ""}},
        .triplets = true,
        .swing = {0, 0.2f},
        .peakBass = {{{0, 8, 0}, {8, 8, 7}}, {{0, 6, 0}, {6, 2, 7}, {8, 8, 0}}},
        .sevenths = true,
        .lifts = true,
        .legato = true,
        .pianoLed = true,
        .leads = {T::Piano, T::Bell, T::Soft},
        .counters = {T::Soft},
        .chords = {T::Piano},
        .basses = {B::Sub},
        .kickDecay = {0.24f, 0.3f},
        .reverbDecay = {2.4f, 3.6f},
        .saturation = {0, 0.1f},
    };
    t[int(Genre::Synthwave)] = {
        .name = "synthwave",
        .forms = {0, 1, 2, 6},
        .bars = {{"x...x...x...x...", "....x.......x...", "", "x.x.x.x.x.x.x.x.", ""},
                 {"x.......x.x.....", "....x.......x...", "", "x.x.x.x.x.x.x.x.", ""},
                 {"x...x...x...x...", "....x.......x...", "", "xxxxxxxxxxxxxxxx", "..............x."}},
        .fourFloor = true,
        .swing = {0, 0.08f},
        .peakBass = {{{0, 2, 0}, {2, 2, 0}, {4, 2, 0}, {6, 2, 1}, {8, 2, 0}, {10, 2, 0}, {12, 2, 0}, {14, 2, 1}},
                     kTresillo, kOctaves},
        .sevenths = true,
        .legato = true,
        .arps = true,
        .plucks = true,
        .padInPeak = true,
        .clubIntro = true,
        .leads = {T::Saw, T::Square, T::Supersaw},
        .counters = {T::Soft, T::Bell},
        .chords = {T::Supersaw},
        .basses = {B::Saw, B::Square},
        .sidechain = {0.3f, 0.55f},
        .snareDecay = {0.26f, 0.36f},
        .reverbDecay = {2.6f, 3.8f},
    };
    t[int(Genre::Halftime)] = {
        .name = "halftime",
        .forms = {0, 3, 4, 7},
        .bars = {{"x.........x.....", "........x.......", "", "x.x.x.x.x.x.x.x.", ""},
                 {"x......x..x.....", "........x.......", "", "x.xxx.x.x.xxx.x.", ""},
                 {"x.....x.......x.", "........x.....g.", "", "x.x.x.x.x.x.x.x.", "......x........."}},
        .triplets = true,
        .swing = {0.1f, 0.3f},
        .peakBass = {{{0, 8, 0}, {8, 4, 0}, {12, 4, 1}},
                     {{0, 6, 0}, {7, 1, 0}, {10, 6, 1}},
                     {{0, 3, 0}, {3, 5, 0}, {10, 2, 1}, {12, 4, 7}}},
        .plucks = true,
        .leads = {T::Saw, T::Bell, T::Pluck},
        .counters = {T::Soft},
        .chords = {T::Supersaw},
        .basses = {B::Wobble, B::Reese},
        .kickDecay = {0.34f, 0.44f},
        .kickDrive = {1.5f, 2.5f},
        .snareTone = {0.8f, 1.0f},
        .snareDecay = {0.26f, 0.34f},
        .saturation = {0.1f, 0.4f},
    };
    t[int(Genre::DrumAndBass)] = {
        .name = "drum and bass",
        .forms = {0, 3, 5, 7},
        .bars = {{"x.........x.....", "....x.......x...", "", "x.x.x.x.x.x.x.xx", ".......g.......g"},
                 {"x.x.......x.....", "....x..g.g..x...", "", "x.x.x.x.x.x.x.x.", "..............x."},
                 {"x......x..x.....", "....x.......x..g", "", "x.xxx.x.x.xxx.x.", ""},
                 {"x.........x..x..", "....x.......x...", "", "x.x.x.x.x.x.x.x.", "......x........."}},
        .halfTimeVerse = true,
        .triplets = true,
        .rideInBreak = true,
        .swing = {0, 0.12f},
        .peakBass = {{{0, 6, 0}, {6, 4, 7}, {10, 6, 0}},
                     {{0, 3, 0}, {3, 3, 0}, {10, 2, 7}, {12, 4, 0}},
                     {{0, 10, 0}, {10, 2, 1}, {12, 4, 7}}},
        .plucks = true,
        .brokenBreak = true,
        .leads = {T::Saw, T::Bell, T::Square, T::Pluck},
        .counters = {T::Bell, T::Soft},
        .chords = {T::Supersaw},
        .basses = {B::Reese, B::Sub},
        .kickPitch = {170, 210},
        .kickDecay = {0.22f, 0.3f},
        .snareTone = {1.1f, 1.4f},
        .snareDecay = {0.18f, 0.26f},
        .saturation = {0.1f, 0.3f},
    };
    return t;
}

} // namespace

const GenreTraits& traitsOf(Genre g) {
    static const std::vector<GenreTraits> traits = makeTraits();
    return traits[std::size_t(g)];
}

const std::vector<Genre>& allGenres() {
    static const std::vector<Genre> all = {
        Genre::Trance,    Genre::DrumAndBass, Genre::Hardcore, Genre::FutureBass, Genre::Chiptune,
        Genre::Breakcore, Genre::Piano,       Genre::House,    Genre::Synthwave,  Genre::Halftime};
    return all;
}

} // namespace foundry
