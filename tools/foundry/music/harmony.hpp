// Keys, chords and progressions, and the pitch choices melody writers need.
#pragma once

#include <string>
#include <vector>

namespace foundry {

struct Chord {
    int root = 0;               // semitones above the tonic, 0..11
    std::vector<int> intervals; // semitones above the root, root included
};

struct Key {
    int tonic = 0; // pitch class
    bool minor = true;
};

// The seven pitch classes of the key (natural minor or major).
std::vector<int> scaleOf(const Key& key);

// A chord loop written in roman numerals against the key, one chord a bar: upper case major,
// lower case minor, "o" diminished, a leading "b" or "#" for a root off the scale (so "bVI"
// in a major key is a chord borrowed from its minor). With sevenths every chord takes its
// seventh: major-seventh, minor-seventh, a dominant seventh on V.
std::vector<Chord> chordsOf(const std::string& numerals, bool sevenths);

struct Progression {
    std::string numerals;
    bool minor;
    std::string genres; // the genres that write it, by name, comma-separated
};

// Every chord loop a song may take for its verse, chorus or break.
const std::vector<Progression>& progressionBank();

// The bank's loops for a genre in a mode, as indices.
std::vector<int> progressionsFor(const std::string& genre, bool minor);

// Short climbing loops for builds and pre-choruses, by mode.
const std::vector<std::string>& buildProgressions(bool minor);

// The chord that turns a section round into the next: the dominant, in either mode.
Chord turnaround(bool sevenths);

// Pitch classes of a chord in the key.
std::vector<int> chordClasses(const Key& key, const Chord& c);

// The chord tone nearest to `near` (a MIDI note), kept inside [lo, hi].
int nearestChordTone(const Key& key, const Chord& c, int near, int lo, int hi);

// Moves `from` by `steps` scale steps, the scale bent so no note rubs a semitone against a
// chord tone of c.
int scaleStep(const Key& key, const Chord& c, int from, int steps);

// The chord voiced close to the previous voicing (prev empty: around centre).
std::vector<int> voiceChord(const Key& key, const Chord& c, const std::vector<int>& prev,
                            int centre);

// MIDI note of the chord's root in the octave starting at lo.
int rootIn(const Key& key, const Chord& c, int lo);

} // namespace foundry
