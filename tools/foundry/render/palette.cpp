#include "render/palette.hpp"

#include "music/rng.hpp"

#include <cmath>

namespace foundry {

namespace {

float within(Rng& r, TraitRange range) {
    return range.first + (range.second - range.first) * float(uniform(r));
}

float between(Rng& r, float lo, float hi) {
    return within(r, {lo, hi});
}

// A side drawn at random, at a distance from the centre drawn from [lo, hi].
float side(Rng& r, float lo, float hi) {
    return (chance(r, 0.5) ? -1.0f : 1.0f) * between(r, lo, hi);
}

DrumTone kitFor(const GenreTraits& t, Rng& r) {
    DrumTone d;
    d.kickStart = within(r, t.kickPitch);
    d.kickEnd = between(r, 40, 56);
    d.kickSweep = between(r, 0.05f, 0.13f);
    d.kickDecay = within(r, t.kickDecay);
    d.kickDrive = within(r, t.kickDrive);
    d.kickClick = between(r, 0.1f, 0.45f);
    d.snareTone = within(r, t.snareTone);
    d.snareDecay = within(r, t.snareDecay);
    d.snareBand = between(r, 1300, 3200);
    d.snareBody = between(r, 0.3f, 0.8f);
    d.clapBand = between(r, 850, 1700);
    d.clapDecay = between(r, 0.14f, 0.3f);
    d.hatDecay = within(r, t.hatDecay);
    d.hatCutoff = between(r, 6500, 10000);
    d.hatMetal = between(r, 0.15f, 0.6f);
    d.cymbalPitch = between(r, 1.25f, 1.95f);
    return d;
}

} // namespace

Palette paletteFor(const Arrangement& a) {
    Rng r = rngFor(a.id, "palette");
    const GenreTraits& t = traitsOf(a.style.genre);
    Palette p;
    p.lead = pick(r, t.leads);
    p.counter = pick(r, t.counters);
    p.chord = pick(r, t.chords);
    p.arp = t.arp;
    p.bass = pick(r, t.basses);
    p.leadCutoff = between(r, 3000, 7000);
    p.detuneCents = between(r, 9, 23);
    p.leadVoices = 3 + 2 * below(r, 3);
    p.leadVibrato = between(r, 4, 20);
    p.leadAttack = between(r, 0.003f, 0.025f);
    p.bassDrive = between(r, 0, 2.5f);
    p.bassBright = between(r, 0.7f, 1.5f);
    p.padVoices = 3 + below(r, 3);
    p.padCutoff = between(r, 1300, 2900);
    p.drums = kitFor(t, r);
    p.reverb.size = between(r, 0.6f, 1.5f);
    p.reverb.decay = within(r, t.reverbDecay);
    p.reverb.damping = between(r, 3500, 8500);
    p.reverb.predelay = between(r, 0.005f, 0.04f);
    p.reverbReturn = between(r, 0.3f, 0.55f);
    p.sidechain = within(r, t.sidechain);
    p.wobbleRate = float(a.style.bpm / 60.0 * (chance(r, 0.5) ? 2 : 1));
    static const std::vector<float> echoes = {0.375f, 0.5f, 0.75f, 1.0f, 1.5f};
    p.delayBeats = pick(r, echoes);
    p.delayFeedback = between(r, 0.2f, 0.5f);
    p.delaySend = between(r, 0.06f, 0.28f);
    p.chorusMs = between(r, 1.5f, 4.5f);
    p.width = between(r, 1.5f, 2.2f);
    p.mixWidth = between(r, 1.15f, 1.45f);
    p.saturation = within(r, t.saturation);
    p.counterPan = side(r, 0.2f, 0.5f);
    p.pluckPan = -p.counterPan * between(r, 0.6f, 1.2f);
    p.arpPan = between(r, 0.3f, 0.7f);
    p.pianoPan = side(r, 0.05f, 0.3f);
    p.hatPan = side(r, 0.15f, 0.4f);
    p.leadGain = p.lead == Tone::Supersaw ? 0.75f : p.lead == Tone::Piano ? 1.3f : 1.0f;
    // Drawn last, so every value above stays what it was before the colour came.
    // The low mids are only ever cut: lifting them muddies a mix whose lows already carry most
    // of its power.
    p.mudHz = 150 * std::pow(2.67f, between(r, 0, 1));
    p.mudDb = -between(r, 1, 5);
    p.colourHz = 500 * std::pow(4.0f, between(r, 0, 1));
    p.colourDb = side(r, 2, 5);
    return p;
}

} // namespace foundry
