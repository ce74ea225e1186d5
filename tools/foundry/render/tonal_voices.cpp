#include "dsp/automation.hpp"
#include "dsp/filter.hpp"
#include "dsp/oscillator.hpp"
#include "render/voices.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

namespace foundry {

using namespace dsp;

namespace {

float cents(float c) {
    return std::pow(2.0f, c / 1200.0f);
}

// Attack, a fall to the sustain level, the sustain held to the note's end, then release.
Automation noteShape(double vel, double dur, double attack, double sustain, double release) {
    Automation a = startAt(0.0001);
    const double att = std::min(attack, dur * 0.5);
    const double fall = std::max(att + 0.001, std::min(att + 0.12, dur * 0.8));
    linearTo(a, att, vel);
    exponentialTo(a, fall, vel * sustain);
    set(a, std::max(fall, dur), vel * sustain);
    exponentialTo(a, std::max(fall, dur) + release, 0.0001);
    return a;
}

struct Stack {
    int voices;
    Wave wave;
    float detune;      // cents between outermost voices
    float width;       // stereo spread 0..1
    float vibrato = 0; // cents of depth, fading in after the first 0.25 s
};

// Detuned oscillators through one swept low-pass: leads, chords, pads, arps and basses.
Sound stackTone(const Stack& st, float f, const Automation& amp, const Automation& cutoff, float q,
                double length, Noise& nz) {
    const int n = samplesFor(length);
    // The cutoff is read every kTuneEvery samples, so only those samples are drawn.
    constexpr int kTuneEvery = 16;
    const auto g = envelope(amp, n);
    std::vector<float> c(std::size_t((n + kTuneEvery - 1) / kTuneEvery));
    renderAutomation(cutoff, double(kRate) / kTuneEvery, 0, int(c.size()), c.data());
    std::vector<float> bend;
    if (st.vibrato > 0) {
        const int settle = samplesFor(0.25);
        bend.assign(std::size_t(n), 1.0f);
        Osc lfo;
        for (int i = settle + 1; i < n; ++i) {
            const float depth = st.vibrato * std::min(1.0f, float(i - settle) / settle);
            bend[i] = 1 + 0.000578f * depth * step(lfo, Wave::Sine, 5.5f / kRate); // cents to ratio
        }
    }
    Sound s{std::vector<float>(n), std::vector<float>(n)};
    std::vector<float> phase(std::size_t(st.voices));
    for (float& ph : phase) {
        ph = 0.5f + 0.5f * step(nz);
    }
    // One oscillator at a time over the whole note: its wave is fixed inside the loop.
    for (int k = 0; k < st.voices; ++k) {
        const float x = st.voices == 1 ? 0.0f : float(k) / (st.voices - 1) * 2 - 1; // -1..1
        const float dt = f * cents(x * st.detune * 0.5f) / kRate;
        const float pan = x * st.width;
        const float pl = std::sqrt(0.5f * (1 - pan)) / std::sqrt(float(st.voices));
        const float pr = std::sqrt(0.5f * (1 + pan)) / std::sqrt(float(st.voices));
        Osc osc{phase[std::size_t(k)]};
        for (int i = 0; i < n; ++i) {
            const float v = step(osc, st.wave, bend.empty() ? dt : dt * bend[i]);
            s.l[i] += v * pl;
            s.r[i] += v * pr;
        }
    }
    Svf fl, fr;
    for (int i = 0; i < n; ++i) {
        if (i % kTuneEvery == 0) {
            tune(fl, c[i / kTuneEvery], q);
            tune(fr, c[i / kTuneEvery], q);
        }
        s.l[i] = step(fl, FilterMode::Lowpass, s.l[i]) * g[i];
        s.r[i] = step(fr, FilterMode::Lowpass, s.r[i]) * g[i];
    }
    return s;
}

Automation sweep(double from, double t1, double mid, double t2, double to) {
    Automation a = startAt(from);
    exponentialTo(a, t1, mid);
    exponentialTo(a, std::max(t2, t1 + 0.001), to);
    return a;
}

// A struck string: decaying partials, slightly sharp as they rise, and a short hammer knock.
Sound piano(float f, double vel, double dur, Noise& nz) {
    const double release = 0.3;
    const int n = samplesFor(dur + release);
    const float ringing = float(std::clamp(2.5 * 220.0 / f, 0.6, 5.0));
    // Sixteen partials: a struck string rings well past 2 kHz even on low notes, and the upper
    // ones fade fastest, so the attack is bright and the sustain mellow.
    constexpr int kPartials = 16;
    std::array<Osc, kPartials> osc{};
    std::array<float, kPartials> dt{}, amp{}, fall{};
    for (int k = 0; k < kPartials; ++k) {
        const float h = float(k + 1);
        dt[k] = f * h * std::sqrt(1 + 0.0004f * h * h) / kRate;
        amp[k] = std::pow(h, -1.4f) * (dt[k] < 0.45f ? 1.0f : 0.0f);
        fall[k] = std::exp(-1.0f / (kRate * ringing / std::pow(h, 0.8f)));
    }
    Automation damper = startAt(vel);
    set(damper, dur, vel);
    exponentialTo(damper, dur + release, 0.0001);
    const auto g = envelope(damper, n);
    OnePole knock{0, onePoleCoef(5000)}; // the hammer's felt, not a thud
    std::vector<float> x(n);
    for (int i = 0; i < n; ++i) {
        float v = 0;
        for (int k = 0; k < kPartials; ++k) {
            v += step(osc[k], Wave::Sine, dt[k]) * amp[k];
            amp[k] *= fall[k];
        }
        if (i < 300) {
            v += step(knock, step(nz)) * 0.6f * (1 - i / 300.0f);
        }
        x[i] = v * g[i] * std::min(1.0f, i / 40.0f);
    }
    return {x, x};
}

// Two-operator FM bell: the modulator's depth fades so the tone mellows as it rings.
Sound bell(float f, double vel, double dur) {
    const double ring = dur + 0.6;
    const int n = samplesFor(ring);
    Automation amp = startAt(0.0001);
    linearTo(amp, 0.004, vel);
    exponentialTo(amp, ring, 0.0001);
    Automation depth = startAt(2.5);
    exponentialTo(depth, 0.5, 0.4);
    const auto g = envelope(amp, n), d = envelope(depth, n);
    Osc car, mod;
    std::vector<float> x(n);
    for (int i = 0; i < n; ++i) {
        const float m = step(mod, Wave::Sine, 3.5f * f / kRate) * d[i];
        car.phase += m * 0.05f;
        car.phase -= std::floor(car.phase);
        x[i] = step(car, Wave::Sine, f / kRate) * g[i];
    }
    return {x, x};
}

// Coefficient of the first-order all-pass (c + z^-1) / (1 + c z^-1) whose phase delay at
// w radians per sample is d samples: found by bisection, since the delay falls as c rises.
float allpassFor(double d, double w) {
    double lo = -0.999, hi = 0.999;
    for (int i = 0; i < 40; ++i) {
        const double c = 0.5 * (lo + hi);
        const std::complex<double> z = std::polar(1.0, -w);
        const double delay = -std::arg((c + z) / (1.0 + c * z)) / w;
        (delay > d ? lo : hi) = c;
    }
    return float(0.5 * (lo + hi));
}

// Karplus-Strong: a noise burst circulating in a damped delay line of one period. The loop's
// two-point average delays it half a sample; a tuned all-pass takes up the fraction the
// whole-sample line cannot, so the string sounds at its note, not up to half a tone flat.
Sound pluck(float f, double vel, double dur, Noise& nz) {
    const double ring = std::min(dur, 0.6) + 0.25;
    const int n = samplesFor(ring);
    const double loop = kRate / double(f) - 0.5;
    const int whole = std::max(2, int(std::floor(loop - 0.1)));
    const float c = allpassFor(loop - whole, 2 * kPi * f / kRate);
    std::vector<float> line(static_cast<std::size_t>(whole));
    OnePole shape{0, 0.6f};
    for (auto& v : line) {
        v = step(shape, step(nz));
    }
    Automation amp = startAt(vel);
    set(amp, std::min(dur, 0.6), vel);
    exponentialTo(amp, ring, 0.0001);
    const auto g = envelope(amp, n);
    std::vector<float> x(n);
    std::size_t at = 0;
    float prev = 0, apIn = 0, apOut = 0;
    for (int i = 0; i < n; ++i) {
        const float cur = line[at];
        const float avg = 0.996f * 0.5f * (cur + prev);
        prev = cur;
        apOut = c * avg + apIn - c * apOut;
        apIn = avg;
        line[at] = apOut;
        at = (at + 1) % line.size();
        x[i] = cur * g[i] * 1.8f;
    }
    return {x, x};
}

Sound soft(float f, double vel, double dur) {
    const Automation amp = noteShape(vel, dur, 0.02, 0.8, 0.25);
    const int n = samplesFor(dur + 0.25);
    const auto g = envelope(amp, n);
    Osc a, b;
    std::vector<float> x(n);
    for (int i = 0; i < n; ++i) {
        x[i] =
            (step(a, Wave::Sine, f / kRate) + 0.2f * step(b, Wave::Triangle, 2 * f / kRate)) * g[i];
    }
    return {x, x};
}

// A lead voice: the same tones serve lead, counter, arp and chord parts.
Sound toneOf(Tone t, const Event& e, const Palette& p, float f, Noise& nz, bool shortNote) {
    const double vel = e.vel, dur = e.dur;
    switch (t) {
    case Tone::Supersaw: {
        const double rel = shortNote ? 0.08 : 0.18;
        const auto amp = noteShape(vel, dur, p.leadAttack, shortNote ? 0.3 : 0.75, rel);
        const auto cut =
            sweep(p.leadCutoff * 1.4, 0.05, p.leadCutoff, dur + rel, p.leadCutoff * 0.5);
        return stackTone(
            {p.leadVoices, Wave::Saw, p.detuneCents * 2, 0.8f, shortNote ? 0.0f : p.leadVibrato}, f,
            amp, cut, 0.8f, dur + rel, nz);
    }
    case Tone::Square: {
        const double rel = 0.08;
        const auto amp = noteShape(vel, dur, 0.004, 0.7, rel);
        const auto cut = sweep(7000, 0.1, 5000, dur + rel, 3000);
        return stackTone({2, Wave::Square, 6, 0.3f, p.leadVibrato}, f, amp, cut, 0.7f, dur + rel,
                         nz);
    }
    case Tone::Saw: {
        // Long notes sustain and close slowly; short ones snap shut.
        const bool held = dur > 0.6;
        const double rel = std::max(0.14, std::min(dur, 0.6) * 0.4 + 0.1);
        const auto amp = noteShape(vel, dur, p.leadAttack, held ? 0.46 : 0.4, rel);
        const float top = p.leadCutoff;
        const auto cut = held ? sweep(top, 0.8 * dur, 0.52 * top, dur + rel, 0.3 * top)
                              : sweep(top, 0.22, 0.33 * top, dur + rel, 0.26 * top);
        return stackTone({2, Wave::Saw, 10, 0.4f, held ? p.leadVibrato : 0.0f}, f, amp, cut, 2.5f,
                         dur + rel, nz);
    }
    case Tone::Piano:
        return piano(f, vel, dur, nz);
    case Tone::Bell:
        return bell(f, vel, dur);
    case Tone::Pluck:
        return pluck(f, vel, dur, nz);
    case Tone::Soft:
        return soft(f, vel, dur);
    }
    return soft(f, vel, dur);
}

// A bass body over a sine an octave's weight below it: the body is shaped by a drive (tanh of
// drive times the signal over drive, so quiet parts keep their level; 0 for none) and set at
// bodyGain, the sine at subGain.
Sound overSub(Sound body, float drive, float bodyGain, const Automation& amp, float f,
              double length, float subGain, Noise& nz) {
    const Sound sub = stackTone({1, Wave::Sine, 0, 0}, f, amp, startAt(2000), 0.7f, length, nz);
    for (std::size_t i = 0; i < body.l.size(); ++i) {
        for (auto [b, u] : {std::pair{&body.l[i], sub.l[i]}, std::pair{&body.r[i], sub.r[i]}}) {
            const float shaped = drive > 0 ? std::tanh(drive * *b) / drive : *b;
            *b = shaped * bodyGain + u * subGain;
        }
    }
    return body;
}

Sound bassTone(BassTone b, const Event& e, const Palette& p, float f, Noise& nz) {
    const double vel = e.vel, dur = e.dur, rel = 0.06, length = dur + rel;
    const auto amp = noteShape(vel, dur, 0.006, 0.85, rel);
    switch (b) {
    case BassTone::Saw: {
        const float k = p.bassBright;
        return overSub(stackTone({1, Wave::Saw, 0, 0}, f, amp,
                                 sweep(950 * k, 0.02, 420 * k, 0.19, 320 * k), 3.0f, length, nz),
                       p.bassDrive, 1, amp, f, length, 0.7f, nz);
    }
    case BassTone::Reese:
        return overSub(stackTone({2, Wave::Saw, 24, 0.0f}, f, amp,
                                 sweep(500 * p.bassBright, dur * 0.5 + 0.01, 900 * p.bassBright,
                                       length, 400 * p.bassBright),
                                 1.5f, length, nz),
                       p.bassDrive, 1, amp, f, length, 0.8f, nz);
    case BassTone::Square:
        return stackTone({1, Wave::Pulse25, 0, 0}, f, amp, startAt(2600), 0.7f, length, nz);
    case BassTone::Wobble: {
        // The filter opens and closes on the song's eighths or quarters.
        Automation cut = startAt(300);
        for (double t = 0; t < length; t += 0.5 / p.wobbleRate) {
            exponentialTo(cut, t + 0.25 / p.wobbleRate, 2400);
            exponentialTo(cut, t + 0.5 / p.wobbleRate, 250);
        }
        return overSub(stackTone({2, Wave::Saw, 14, 0.0f}, f, amp, cut, 4.0f, length, nz), 2, 1.2f,
                       amp, f, length, 0.8f, nz);
    }
    case BassTone::Sub:
        break;
    }
    // A driven sine alone: warm and round.
    Sound s = stackTone({1, Wave::Sine, 0, 0}, f, amp, startAt(2000), 0.7f, length, nz);
    for (std::size_t i = 0; i < s.l.size(); ++i) {
        s.l[i] = std::tanh(1.8f * s.l[i]);
        s.r[i] = s.l[i];
    }
    return s;
}

Sound pad(const Event& e, const Palette& p, float f, Noise& nz) {
    const double rel = 0.6;
    const auto amp = noteShape(e.vel, e.dur, std::min(0.45, e.dur * 0.4), 1.0, rel);
    const float top = p.padCutoff;
    const auto cut = sweep(0.37 * top, std::min(0.45, e.dur * 0.4), top, e.dur + rel, 0.63 * top);
    return stackTone({p.padVoices, Wave::Saw, p.detuneCents, 1.0f}, f, amp, cut, 0.6f, e.dur + rel,
                     nz);
}

Sound chord(const Event& e, const Palette& p, float f, Noise& nz) {
    if (p.chord == Tone::Supersaw) {
        const bool held = e.dur > 0.6;
        const double rel = held ? 0.3 : 0.1;
        const auto amp = noteShape(e.vel, e.dur, held ? 0.02 : 0.004, held ? 0.8 : 0.35, rel);
        const auto cut = held ? sweep(2500, e.dur * 0.5, 3500, e.dur + rel, 1800)
                              : sweep(6500, 0.15, 1400, e.dur + rel, 900);
        return stackTone({3, Wave::Saw, p.detuneCents * 1.5f, 0.9f}, f, amp, cut, 0.8f, e.dur + rel,
                         nz);
    }
    return toneOf(p.chord, e, p, f, nz, true);
}

} // namespace

Sound tonalSound(const Event& e, const Palette& p, std::uint32_t seed) {
    Noise nz{seed | 1u};
    const float f = float(mtof(e.midi));
    switch (e.voice) {
    case Voice::Bass:
        return bassTone(p.bass, e, p, f, nz);
    case Voice::Lead:
        return toneOf(p.lead, e, p, f, nz, e.dur < 0.25);
    case Voice::Counter:
        return toneOf(p.counter, e, p, f, nz, false);
    case Voice::Arp:
        return toneOf(p.arp == Tone::Square ? Tone::Square : Tone::Supersaw, e, p, f, nz, true);
    case Voice::Pluck:
        return pluck(f, e.vel, e.dur, nz);
    case Voice::Piano:
        return piano(f, e.vel, e.dur, nz);
    case Voice::Pad:
        return pad(e, p, f, nz);
    default:
        return chord(e, p, f, nz);
    }
}

Sound soundOf(const Event& e, const Palette& p, std::uint32_t seed) {
    switch (e.voice) {
    case Voice::Kick:
    case Voice::Snare:
    case Voice::Clap:
    case Voice::HatClosed:
    case Voice::HatOpen:
    case Voice::Ride:
    case Voice::Crash:
    case Voice::Tom:
    case Voice::Fx:
        return drumSound(e, p, seed);
    default:
        return tonalSound(e, p, seed);
    }
}

} // namespace foundry
