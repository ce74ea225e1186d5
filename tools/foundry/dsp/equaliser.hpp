// Mix equaliser bands (the audio cookbook's peaking and high-shelf biquads), their response at
// any frequency, a pass of a chain of them over a stereo signal, and a bell whose gain follows
// the music (a dynamic equaliser).
#pragma once

#include "dsp/dynamics.hpp"
#include "dsp/filter.hpp"

#include <vector>

namespace foundry::dsp {

// A bell of gainDb at hz, q wide (1.41 spans about an octave between its half-gain points).
Biquad peaking(double hz, double gainDb, double q);

// gainDb above hz, half of it at hz itself, nothing far below (the slope of a Butterworth).
Biquad highShelf(double hz, double gainDb);

// The filter's gain at hz, dB.
double gainAt(const Biquad& f, double hz);

// Every band of the chain in turn over both sides, each side with its own filter state.
void equalise(Stereo& x, const std::vector<Biquad>& chain);

// A bell whose gain moves with time: gainDb[f] is its gain at the middle of the f-th run of
// `every` samples, followed in a straight line between them (held before the first middle and
// after the last).
void dynamicBell(Stereo& x, double hz, double q, const std::vector<float>& gainDb,
                 std::size_t every);

} // namespace foundry::dsp
