// A song's sound palette: which instrument plays each part, the drum kit's character, the
// room and how hard the kick pumps the rest of the mix.
#pragma once

#include "dsp/reverb.hpp"
#include "music/arrangement.hpp"

namespace foundry {

enum class Tone { Supersaw, Square, Saw, Piano, Bell, Soft, Pluck };
enum class BassTone { Sub, Saw, Reese, Square, Wobble };

struct DrumTone {
    float kickStart = 165, kickEnd = 46, kickSweep = 0.11f, kickDecay = 0.33f, kickDrive = 1;
    float snareTone = 1, snareDecay = 0.2f;
    float hatDecay = 0.05f;
};

struct Palette {
    Tone lead = Tone::Saw, counter = Tone::Soft, arp = Tone::Saw, chord = Tone::Supersaw;
    BassTone bass = BassTone::Saw;
    float leadCutoff = 4600;
    float detuneCents = 14;
    DrumTone drums;
    dsp::ReverbSettings reverb;
    float reverbReturn = 0.35f;
    float sidechain = 0;  // 0 none .. 1 the ducked parts vanish on every kick
    float wobbleRate = 4; // Hz, for the wobble bass
    float leadGain = 1;   // evens out how loud the different lead tones sound
};

Palette paletteFor(const Arrangement& a);

} // namespace foundry
