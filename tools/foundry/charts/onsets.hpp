// The moments a score sounds, merged to the millisecond and weighed for charting.
#pragma once

#include "score/score.hpp"

#include <vector>

namespace foundry {

struct Onset {
    int ms = 0;
    double salience = 0; // how strongly the moment is heard: voice, loudness, beat position
    int sustainMs = 0;   // longest held tonal event starting here, 0 when none
    int pitch = 0;       // highest melodic pitch starting here, 0 when none
    float energy = 0.5f; // energy of the section the onset lies in
};

// Onsets in time order with firstMs <= ms <= lastMs.
std::vector<Onset> collectOnsets(const Score& score, int firstMs, int lastMs);

} // namespace foundry
