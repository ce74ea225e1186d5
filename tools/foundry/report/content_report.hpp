// The content report: per song and chart the figures that say whether the charts can be
// trusted, and per pack and difficulty how well levels follow them.
#pragma once

#include "charts/charter.hpp"
#include "plan/plan.hpp"
#include "score/score.hpp"

#include <ostream>
#include <string>
#include <vector>

namespace foundry {

// A song's sound, measured from its rendered and encoded file. The sound side fills these
// in (similarity to the nearest song, stereo, spectrum, encoding, silence); a song without
// them prints its chart figures only.
struct SoundFigures {
    std::string nearest;   // id of the most similar song
    double similarity = 0; // to it, 0..1
    double stereoCorrelation = 0;
    double lowShare = 0; // share of power below 390 Hz
    std::string encoder; // e.g. "VBR q2"
    double cutoffHz = 0;
    double leadSilence = 0; // seconds
    double trailSilence = 0;
};

// plans, scores, charts (and sound, when not empty) are index-aligned; `only` limits the
// per-chart rows to one song id when not empty.
void writeReport(std::ostream& out, const std::vector<SongPlan>& plans,
                 const std::vector<Score>& scores, const std::vector<ChartSet>& charts,
                 const std::vector<SoundFigures>& sound, const std::string& only);

} // namespace foundry
