// A song laid out in time: its grid of bars and steps, its sections and the chord of every
// bar. The part writers (drums, bass, melody, accompaniment) all read this one record.
#pragma once

#include "music/harmony.hpp"
#include "music/style.hpp"
#include "score/score.hpp"

#include <cmath>
#include <vector>

namespace foundry {

struct Grid {
    double bpm = 120;
    double beatOff = 0;     // seconds of bar 0, step 0
    bool sixteenths = true; // false at very high tempos: the finest step is an eighth
    double swing = 0;       // sixteenths by which every off sixteenth falls late

    double beat() const { return 60.0 / bpm; }
    double bar() const { return 4 * beat(); }
    // Time of a position given in sixteenths from the start of a bar; the off sixteenths of
    // the straight grid are swung, positions between them (triplets) are not.
    double at(int barIndex, double sixteenth) const {
        const double whole = std::floor(sixteenth);
        const bool off = whole == sixteenth && std::fmod(whole, 2.0) != 0;
        return beatOff + (barIndex * 4 + (sixteenth + (off ? swing : 0)) / 4.0) * beat();
    }
    double length(double sixteenths) const { return sixteenths / 4.0 * beat(); }
};

struct Part {
    SectionKind kind = SectionKind::Intro;
    int firstBar = 0;
    int bars = 0;
    float energy = 0.5f;
    int order = 0; // how many parts of the same kind came before
    Feel feel = Feel::Straight;
    bool falseEnd = false; // the music stops dead before the part's last bar, then comes back
};

struct Arrangement {
    std::string id;
    Style style;
    Grid grid;
    std::vector<Part> parts; // in time order, back to back
    int bars = 0;
    std::vector<Chord> chords; // chord of each bar
    int liftFrom = 0;          // first bar of the closing key change (lift 0: none)
    int lift = 0;              // semitones the song rises there
    double dur = 0;            // file length in seconds, tail included
};

// Lays the song out: lead-in, form scaled to the wanted length, harmony, tail.
Arrangement arrange(const std::string& id, const Style& style);

// Same shape with no lead-in and no tail, exactly `bars` long: for loops.
Arrangement arrangeLoop(const std::string& id, const Style& style, int bars);

Key keyAt(const Arrangement& a, int bar);
bool isPeak(SectionKind k); // a chorus or a drop

// Appends one event; times come from the grid.
void addNote(std::vector<Event>& out, const Grid& g, int bar, double sixteenth,
             double lenSixteenths, int midi, float vel, Voice v);

} // namespace foundry
