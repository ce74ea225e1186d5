// Bus compression and the final peak limiter.
#pragma once

#include <vector>

namespace foundry::dsp {

struct Stereo {
    std::vector<float> l, r;
};

Stereo silence(std::size_t n);

struct CompressorSettings {
    float thresholdDb = -18;
    float ratio = 2.5f;
    float attack = 0.01f;  // seconds
    float release = 0.15f; // seconds
};

// Feed-forward compressor on the linked stereo level (no make-up gain).
void compress(const CompressorSettings& s, Stereo& x);

// Peak limiter that looks ahead so no sample leaves above ceiling (linear amplitude).
void limit(Stereo& x, float ceiling);

float peakOf(const Stereo& x);

// The largest value of the signal between its samples as well (read four times per sample
// through a windowed-sinc interpolator): what a converter or a decoder's filters reach.
float truePeakOf(const Stereo& x);
void scale(Stereo& x, float gain);

} // namespace foundry::dsp
