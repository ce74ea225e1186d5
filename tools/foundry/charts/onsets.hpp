// The moments a score sounds, merged to the millisecond and weighed for charting.
#pragma once

#include "score/score.hpp"

#include <vector>

namespace foundry {

struct Onset {
    int ms = 0;
    double strength = 0; // how loud the moment's attack is heard, from its voices and velocities
    double salience = 0; // strength with beat position and section energy: what charting favours
    bool weak = false;   // no stronger than the usual moment around it (see kWeakWindowMs)
    bool faint = false;  // drowned by the strongest moment around it (see kFaintShare)
    int sound = 0;       // the loudest voice and pitch, so a repeated sound can be recognised
    int sustainMs = 0;   // longest held tonal event starting here, 0 when none
    int noteMs = 0;      // longest held tonal event here that a hold can follow to its end
    int pitch = 0;       // highest melodic pitch starting here, 0 when none
    float energy = 0.5f; // energy of the section the onset lies in
    bool run = false;    // a playable sixteenth or less from a neighbouring onset that is
                         // not faint (and not faint itself): where the music runs fast
};

// Onsets in time order with firstMs <= ms <= lastMs. Weakness is judged against every onset
// of the score, so an onset near either bound is weighed like any other.
std::vector<Onset> collectOnsets(const Score& score, int firstMs, int lastMs);

// A moment is weak when its strength is at most the median strength of the onsets within
// 2 s around it (what a note put on a random one of them would get) and below half of the
// strongest one there (so a passage of equally strong notes has no weak ones).
inline constexpr int kWeakWindowMs = 2000;

// A moment is faint when its strength is under this share of the strongest one within 2 s
// around it. Easy and normal take no weak moment; hard and expert may stream the weak but
// audible ones (a hat line, a run of quiet notes), never a faint one.
inline constexpr double kFaintShare = 0.1;

// Two notes follow each other no closer than this in any chart (expert's step); onsets closer
// than that are a flam, not a run a player can follow.
inline constexpr int kFastestStepMs = 55;
// A gap this many beats or shorter counts as a sixteenth (swung ones included).
inline constexpr double kSixteenthBeats = 0.3;

} // namespace foundry
