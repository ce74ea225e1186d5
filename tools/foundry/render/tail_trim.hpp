// Where a rendered song's music ends, and the file cut to end shortly after it, so the player
// does not wait through seconds of silence after the last note.
#pragma once

#include "dsp/dynamics.hpp"
#include "score/score.hpp"

#include <cstddef>

namespace foundry {

inline constexpr float kTailLevel = 0.001f;    // -60 dBFS: below this the music is over
inline constexpr double kTailAfterMusic = 1.5; // seconds the file runs on after that

// Index one past the last sample of either channel at or above kTailLevel (0 for silence).
std::size_t musicEnd(const dsp::Stereo& pcm);

// Cuts the file kTailAfterMusic after the music's end (never before an event has finished,
// never longer than it was; where the render ends first, its last kTailAfterMusic fades out)
// and sets the score's length and last section to match.
void trimTail(dsp::Stereo& pcm, Score& score);

// Sets the score's length, and its last section's end, to a file of `samples` frames.
void fitScoreLength(Score& score, std::size_t samples);

} // namespace foundry
