// Spectra of a stereo signal and the tonal-balance figures read from them (the long-term power
// per frequency, the power of the loudest frames), and the level of the side against the mid.
// The mix measures itself with these before mastering and the content report measures the
// decoded files with the same code, so both speak of one figure.
#pragma once

#include "dsp/dynamics.hpp"

#include <complex>
#include <cstddef>
#include <vector>

namespace foundry::dsp {

inline constexpr std::size_t kSpectrumFrame = 8192; // 186 ms, 5.4 Hz per bin

// In-place radix-2 FFT; a.size() must be a power of two.
void fft(std::vector<std::complex<double>>& a);

// Centre frequency of a bin of a kSpectrumFrame-point spectrum.
double hzOfBin(std::size_t bin);

// The power gain of the A-weighting curve at hz (1 at 1 kHz): how loud a frequency sounds
// next to another at the same power.
double aWeighting(double hz);

struct TonalProfile {
    std::vector<double> longTerm; // power per bin, both sides, every Hann-windowed frame
    // Power as heard (A-weighted) per bin over the loudest 5 % of frames by that same measure
    // (at least one frame): the moments where harshness would hurt.
    std::vector<double> loudest;
    std::vector<double> heard; // the heard power of each frame, frame f from f * kSpectrumFrame
};

TonalProfile tonalProfile(const Stereo& x);

// Power from lo to hi Hz as a share of the whole spectrum, 0 .. 1.
double bandShare(const std::vector<double>& power, double lo, double hi);

// The same in dB: the band's level relative to the signal's total level.
double bandLevel(const std::vector<double>& power, double lo, double hi);

// The level of the side signal (L - R) / 2 relative to the mid's (L + R) / 2, dB (0: as loud;
// very negative: near mono).
double sideToMid(const Stereo& x);

} // namespace foundry::dsp
