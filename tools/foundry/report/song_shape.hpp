// What a listener takes from a song's bones, read from its score: the chord of every bar
// (matched from the pitches the harmony parts sound), the progressions its verse and chorus
// loop, its order of sections, and its peak drum pattern; and how alike two songs are in them.
#pragma once

#include "music/song.hpp"

#include <string>
#include <vector>

namespace foundry {

struct SongShape {
    std::string id;
    // Chord loops as roman numerals against the bar's key (a lifted chorus reads in its own
    // key), each rotated to its least form so a loop started elsewhere reads the same.
    std::string verse, chorus;
    std::string order;         // section kinds in time order
    std::string labels;        // the order with each section's feel and false ending, for reading
    double chorusShare = 0;    // share of the peak bars that sound the chorus loop
    std::vector<double> drums; // peak hits per sixteenth for kick, snare/clap, hats/ride
    bool borrowed = false;     // a chord from outside the key sounds somewhere
    bool keyChange = false;
};

SongShape songShape(const Song& song);

// How a listener names a written loop (chordsOf): its chords as major or minor triads, in the
// same least rotation and numerals as SongShape's.
std::string heardName(const std::vector<Chord>& loop);

// Pearson correlation of two songs' peak drum patterns.
double drumCorrelation(const SongShape& a, const SongShape& b);

// Progression, form and drums all alike (drums correlated at least this much).
constexpr double kSameDrums = 0.93;
bool sameBones(const SongShape& a, const SongShape& b);

// The per-song lines and the summary: distinct progressions and section orders, the most
// alike pairs.
std::string shapeReport(const std::vector<SongShape>& shapes);

} // namespace foundry
