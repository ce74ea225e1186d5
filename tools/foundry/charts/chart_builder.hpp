// Builds one chart of a chosen size from a song's onsets.
#pragma once

#include "charts/chart_shape.hpp"
#include "charts/charter.hpp"
#include "charts/onsets.hpp"

#include <cstdint>
#include <vector>

namespace foundry {

struct ChartSource {
    const std::vector<Onset>* onsets = nullptr;
    std::vector<double> weight;  // per onset: salience, leaning toward energetic sections
    std::vector<double> accent;  // the same without the weight runs get: where chords go
    std::vector<int> bySalience; // onset indices, heaviest first
    std::vector<int> backbone;   // the heaviest onset of every few seconds, so no stretch of
                                 // the song that sounds is left without notes
    int durMs = 0;
};

// contrast 0 weighs every section alike; higher values crowd the notes into the loud ones.
// Onsets in a run (a sixteenth from their neighbour) weigh `sixteenths` times as much: more
// than 1 keeps the music's fast runs whole, as streams and bursts.
ChartSource chartSource(const std::vector<Onset>& onsets, int durMs, double contrast,
                        double sixteenths = 1.0);

// Notes in ascending time, ties by lane; as close to `entries` entries and `holds` holds as
// the song's onsets and the density cap allow. `spare` more notes are placed first, for the
// thinning to choose from.
std::vector<ChartNote> buildChart(const ChartSource& source, const DiffShape& shape, int diff,
                                  int entries, int spare, int holds, std::uint32_t seed);

} // namespace foundry
