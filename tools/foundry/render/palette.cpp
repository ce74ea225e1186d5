#include "render/palette.hpp"

#include "music/rng.hpp"

namespace foundry {

Palette paletteFor(const Arrangement& a) {
    Rng r = rngFor(a.id, "palette");
    Palette p;
    p.leadCutoff = float(3000 + 4000 * uniform(r));
    p.detuneCents = float(9 + 14 * uniform(r));
    p.reverb.size = float(0.8 + 0.7 * uniform(r));
    p.reverb.decay = float(1.6 + 1.6 * uniform(r));
    p.reverb.damping = float(4500 + 4000 * uniform(r));
    p.wobbleRate = float(a.style.bpm / 60.0 * (chance(r, 0.5) ? 2 : 1));
    auto& d = p.drums;
    switch (a.style.genre) {
    case Genre::Trance:
        p.lead = pick(r, std::vector{Tone::Supersaw, Tone::Supersaw, Tone::Saw});
        p.chord = Tone::Supersaw;
        p.bass = BassTone::Saw;
        p.counter = Tone::Soft;
        p.sidechain = 0.7f;
        break;
    case Genre::House:
        p.lead = pick(r, std::vector{Tone::Saw, Tone::Pluck, Tone::Square});
        p.chord = Tone::Piano;
        p.bass = pick(r, std::vector{BassTone::Sub, BassTone::Saw});
        p.sidechain = 0.5f;
        d.kickDecay = 0.3f;
        break;
    case Genre::Hardcore:
        p.lead = Tone::Supersaw;
        p.chord = Tone::Piano;
        p.bass = BassTone::Saw;
        p.sidechain = 0.6f;
        d.kickStart = 220;
        d.kickEnd = 52;
        d.kickSweep = 0.07f;
        d.kickDecay = 0.42f;
        d.kickDrive = 4;
        break;
    case Genre::DrumAndBass:
        p.lead = pick(r, std::vector{Tone::Saw, Tone::Bell, Tone::Square});
        p.bass = BassTone::Reese;
        p.counter = Tone::Bell;
        d.kickDecay = 0.26f;
        d.kickStart = 190;
        d.snareTone = 1.25f;
        d.snareDecay = 0.22f;
        break;
    case Genre::FutureBass:
        p.lead = pick(r, std::vector{Tone::Square, Tone::Bell, Tone::Supersaw});
        p.chord = Tone::Supersaw;
        p.bass = BassTone::Sub;
        p.sidechain = 0.85f;
        p.counter = Tone::Soft;
        d.snareDecay = 0.28f;
        break;
    case Genre::Chiptune:
        p.lead = Tone::Square;
        p.arp = Tone::Square;
        p.chord = Tone::Square;
        p.counter = Tone::Square;
        p.bass = BassTone::Square;
        p.reverb.decay = 1.2f;
        d.kickStart = 260;
        d.kickSweep = 0.05f;
        d.kickDecay = 0.16f;
        d.snareDecay = 0.12f;
        d.hatDecay = 0.03f;
        break;
    case Genre::Breakcore:
        p.lead = pick(r, std::vector{Tone::Piano, Tone::Bell, Tone::Saw});
        p.bass = BassTone::Sub;
        p.counter = Tone::Bell;
        d.kickDecay = 0.22f;
        d.kickDrive = 2.5f;
        d.snareTone = 1.4f;
        d.snareDecay = 0.16f;
        break;
    case Genre::Piano:
        p.lead = pick(r, std::vector{Tone::Piano, Tone::Bell, Tone::Soft});
        p.counter = Tone::Soft;
        p.bass = BassTone::Sub;
        p.reverb.decay = 2.8f;
        d.kickDecay = 0.28f;
        break;
    case Genre::Synthwave:
        p.lead = pick(r, std::vector{Tone::Saw, Tone::Square, Tone::Supersaw});
        p.chord = Tone::Supersaw;
        p.bass = BassTone::Saw;
        p.sidechain = 0.45f;
        d.snareDecay = 0.3f;
        p.reverb.decay = 3.0f;
        break;
    case Genre::Halftime:
        p.lead = pick(r, std::vector{Tone::Saw, Tone::Bell});
        p.bass = BassTone::Wobble;
        p.counter = Tone::Soft;
        d.kickDecay = 0.4f;
        d.kickDrive = 2;
        d.snareTone = 0.9f;
        d.snareDecay = 0.3f;
        break;
    }
    p.leadGain = p.lead == Tone::Supersaw ? 0.75f : p.lead == Tone::Piano ? 1.3f : 1.0f;
    return p;
}

} // namespace foundry
