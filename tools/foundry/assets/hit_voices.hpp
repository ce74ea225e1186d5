// The five hit sounds as synthesis recipes. `decay` stretches every envelope of a sound, which
// is how its loudness is matched to the table without changing its character.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace foundry {

struct HitVoice {
    std::string_view key;
    int rate;
    double seconds;
    double rmsDb; // loudness to reach, dBFS
    bool info;    // carries a LIST/INFO chunk
    std::vector<float> (*render)(int rate, int samples, double decay);
};

const std::array<HitVoice, 5>& hitVoices();

} // namespace foundry
