// The mix's tonal balance, set as a mix engineer would before mastering: the song's own mix is
// measured as it will be heard (mastered) - its octaves 2-4 and 4-8 kHz against the whole, the
// share of 2-5 kHz in its loudest moments, its side against its mid - and only what falls
// outside the aims is corrected: a dynamic bell that tames 2-5 kHz in the loud moments alone, a
// presence bell, a high shelf or bell, body for a thin middle, and the side's gain. A song inside
// the aims keeps its sound untouched, and new notes or arrangements are measured afresh.
#pragma once

#include "dsp/dynamics.hpp"
#include "dsp/filter.hpp"
#include "dsp/tonal_profile.hpp"

#include <vector>

namespace foundry {

// Where a song's tone may sit. The centres are where the 64 shipped songs' medians settle with
// their colours and the harsh ones tamed (content of 2027-01-02, decoded files; before any of
// this they were -14.6 and -18.6 dB), so only the songs far from the rest move, each just to the
// edge of the window. The window leaves 1 dB of the report's +-3 dB for the median's drift with
// new music and for what the encoding changes after the measure.
struct ToneAims {
    double presence = -14.9, brilliance = -17.8; // dB of 2-4 and 4-8 kHz to the whole
    double window = 2.0;                         // dB either side of those
    double harshShare = 0.30;                    // of the loudest frames' heard power, 2-5 kHz
    double sideToMid = -10.5;                    // dB, the least
};

// Cuts 2-5 kHz in x's loud moments by what brings the heard share of that band in its loudest
// frames to the aim; `heard` is the profile of x as it will be heard. False, and nothing done,
// where the share is within the aim. Once cut, other moments may become the loudest: measure
// again and repeat.
bool tameHarshness(dsp::Stereo& x, const dsp::TonalProfile& heard, const ToneAims& aims = {});

struct ToneCorrection {
    double bodyDb = 0;     // a lift at 1 kHz for a thin middle under harsh loud moments
    double presenceDb = 0; // the bell at 2.8 kHz
    double shelfDb = 0;    // the shelf from 4 kHz, or where it cuts a bell at 5.7 kHz
    std::vector<dsp::Biquad> chain() const;
    double largest() const; // dB, the largest gain of the three
};

// The equaliser that brings the profile's long-term spectrum within the aims.
ToneCorrection toneCorrection(const dsp::TonalProfile& heard, const ToneAims& aims = {});

// a's gains refined by b's (measured through a), within the same limits.
ToneCorrection operator+(const ToneCorrection& a, const ToneCorrection& b);

// The gain of x's side signal that lifts it to the aim (1 where it is there already).
float sideGainFor(const dsp::Stereo& x, const ToneAims& aims = {});

} // namespace foundry
