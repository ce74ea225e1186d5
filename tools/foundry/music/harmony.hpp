// Keys, chords and progressions, and the pitch choices melody writers need.
#pragma once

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

// A four-chord progression for the key; choice (0 .. progressionCount - 1) picks one of the
// key's stock progressions and the chord it starts on.
std::vector<Chord> progression(const Key& key, int choice, bool sevenths);
int progressionCount(bool minor);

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
