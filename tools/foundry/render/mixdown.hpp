// Renders a composed song to its finished stereo master: every event voiced at its exact
// sample, buses with sidechain pumping, reverb, bus compression, loudness normalisation and
// a peak limiter.
#pragma once

#include "dsp/dynamics.hpp"
#include "music/song.hpp"

namespace foundry {

inline constexpr double kSongLoudness = -14.0; // LUFS, every song
inline constexpr double kLoopLoudness = -17.0; // LUFS, the calmer result loops
// -2.2 dBFS: room for the encoder's overshoot, which grows with bright, wide mixes (up to
// about 1.5 dB in these songs).
inline constexpr float kCeiling = 0.776f;

struct MixOptions {
    bool loop = false; // tails wrap round to the start: the file loops seamlessly
    double loudness = kSongLoudness;
    bool master = true; // false: the raw sum of the voices, no dynamics (for tests)
};

dsp::Stereo renderSong(const Song& song, const MixOptions& options);

} // namespace foundry
