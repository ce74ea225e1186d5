// A song's own sound: which instrument plays each part and how it is set, the drum kit's
// parameters, the effects, the room and the stereo image. Each song draws its values from
// its genre's choices and ranges (music/genre_traits.hpp).
#pragma once

#include "dsp/reverb.hpp"
#include "music/arrangement.hpp"

namespace foundry {

// A drum kit synthesised from parameters.
struct DrumTone {
    float kickStart = 165, kickEnd = 46, kickSweep = 0.11f, kickDecay = 0.33f, kickDrive = 1;
    float kickClick = 0.25f; // level of the beater's noise transient
    float snareTone = 1, snareDecay = 0.2f;
    float snareBand = 1900;  // Hz, the colour of the snare's noise
    float snareBody = 0.55f; // level of its pitched shell
    float clapBand = 1150, clapDecay = 0.22f;
    float hatDecay = 0.05f, hatCutoff = 8200, hatMetal = 0.35f;
    float cymbalPitch = 1.6f; // scales the metallic partials of hats, ride and crash
};

struct Palette {
    Tone lead = Tone::Saw, counter = Tone::Soft, arp = Tone::Saw, chord = Tone::Supersaw;
    BassTone bass = BassTone::Saw;
    float leadCutoff = 4600;
    float detuneCents = 14;
    int leadVoices = 5;     // oscillators of a supersaw lead
    float leadVibrato = 12; // cents
    float leadAttack = 0.006f;
    float bassDrive = 0;  // 0 clean .. 3 growling
    float bassBright = 1; // scales the bass filter's sweep
    int padVoices = 3;
    float padCutoff = 1900;
    DrumTone drums;
    dsp::ReverbSettings reverb;
    float reverbReturn = 0.35f;
    float sidechain = 0;  // 0 none .. 1 the ducked parts vanish on every kick
    float wobbleRate = 4; // Hz, for the wobble bass
    float leadGain = 1;   // evens out how loud the different lead tones sound
    // Effects.
    float delayBeats = 0.75f; // echo time of lead, arp and pluck
    float delayFeedback = 0.3f, delaySend = 0.15f;
    float chorusMs = 3;    // sweep depth of the pads' and chords' chorus
    float width = 1.4f;    // side gain of the pads and chords
    float mixWidth = 1.2f; // side gain of the whole mix (its lows are mono already)
    float saturation = 0;  // blend of the mix's soft clip
    // The mix's own colour, below the presence range where no tone aim reaches, so the songs
    // keep apart after their highs are balanced: a broad cut of the low mids' mud, and a broad
    // bell in the middle (a pushed, honking or a hollow, scooped middle).
    float mudHz = 250, mudDb = 0;
    float colourHz = 1000, colourDb = 0;
    // Where the parts sit, -1 left .. 1 right (kick, snare, bass and lead stay central).
    float counterPan = -0.3f, arpPan = 0.45f, pluckPan = 0.35f, pianoPan = -0.1f, hatPan = 0.3f;
};

Palette paletteFor(const Arrangement& a);

} // namespace foundry
