// Everything that makes a genre what it is, in one record per genre: the forms it may take,
// its drum bars and grooves, its bass lines, which harmony parts it uses, and the instrument
// choices and ranges each of its songs draws its own sound from. Adding a genre means adding
// one record here.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace foundry {

enum class Genre {
    Trance,
    DrumAndBass,
    Hardcore,
    FutureBass,
    Chiptune,
    Breakcore,
    Piano,
    House,
    Synthwave,
    Halftime,
};

// How the drums count a section against the song's tempo: half time puts the backbeat on
// beat three, double time on every second eighth.
enum class Feel { Straight, Half, Double };

enum class Tone { Supersaw, Square, Saw, Piano, Bell, Soft, Pluck };
enum class BassTone { Sub, Saw, Reese, Square, Wobble };

// One drum bar, one character per sixteenth: 'x' hit, 'g' ghost.
struct DrumBar {
    std::string kick, snare, clap, hat, open;
};

struct BassNote {
    double at, len; // sixteenths
    int octave;     // 0 root, 1 an octave up, 7 the fifth
};

using TraitRange = std::pair<float, float>; // a song draws its value from [first, second]

struct GenreTraits {
    std::string name{};
    std::vector<int> forms{};         // indices into songForms() a song of the genre may take
    Feel switchFeel = Feel::Straight; // the feel a form's switched section takes (none)

    // Rhythm.
    std::vector<DrumBar> bars{}; // the main bars a song chooses from
    bool breakbeat = false;      // the bar is chopped afresh every bar from all of `bars`
    bool fourFloor = false;      // a kick on every beat: peak hats and pick-ups vary per song
    bool halfTimeVerse = false;  // the first verse may run at half time
    bool triplets = false;       // fills and hat rolls may turn to triplets
    bool rideInBreak = false;    // the break keeps time on the ride
    TraitRange swing{0, 0};      // how late the off sixteenths fall, in sixteenths
    std::vector<std::vector<BassNote>> peakBass{}; // bass bars a song chooses from
    bool busyVerseBass = false;                    // the verse bass keeps its off-beat notes
    std::vector<BassNote> rollingBass{}; // the peaks' bass of a song that rolls (none: its own)

    // Harmony and melody.
    bool sevenths = false;
    bool lifts = false;       // the last peak may rise a step
    bool turnarounds = false; // a verse or break ends on the dominant into what follows
    bool legato = false;      // the melody's notes run into each other
    std::string stabs{};      // chord stabs in the peaks ("" none)
    bool arps = false, plucks = false;
    bool padInPeak = false;   // held pads under the peaks as well
    bool chordPad = false;    // a held chord layer in the peaks
    bool brokenBreak = false; // the break turns to broken piano chords
    bool clubIntro = false;   // the intro opens from behind a low-pass
    bool pianoLed = false;    // piano carries the harmony; drums and bass join in the peaks

    // Sound: instrument choices and the ranges of each song's patch and effects.
    std::vector<Tone> leads{}, counters{}, chords{};
    Tone arp = Tone::Supersaw;
    std::vector<BassTone> basses{};
    TraitRange sidechain{0, 0};
    TraitRange kickPitch{150, 180}, kickDecay{0.26f, 0.34f}, kickDrive{1, 1.5f};
    TraitRange snareTone{0.9f, 1.1f}, snareDecay{0.16f, 0.24f};
    TraitRange hatDecay{0.04f, 0.06f};
    TraitRange reverbDecay{1.6f, 3.2f};
    TraitRange saturation{0, 0.3f}; // drive of the master's soft clip, 0 none
};

const GenreTraits& traitsOf(Genre g);
const std::vector<Genre>& allGenres();

} // namespace foundry
