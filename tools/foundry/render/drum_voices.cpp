#include "dsp/automation.hpp"
#include "dsp/filter.hpp"
#include "dsp/oscillator.hpp"
#include "render/voices.hpp"

#include <array>
#include <cmath>

namespace foundry {

using namespace dsp;

namespace {

Sound mono(std::vector<float> x) {
    Sound s{x, {}};
    s.r = std::move(x);
    return s;
}

// Six detuned squares, the classic metallic cymbal source.
float metal(std::array<Osc, 6>& o, float pitch) {
    static const float ratios[6] = {205.3f, 304.4f, 369.6f, 522.7f, 540.0f, 800.0f};
    float sum = 0;
    for (int i = 0; i < 6; ++i) {
        sum += step(o[i], Wave::Square, ratios[i] * pitch / kRate);
    }
    return sum / 6;
}

Sound kick(const Event& e, const DrumTone& d, Noise& nz) {
    Automation freq = startAt(d.kickStart);
    exponentialTo(freq, d.kickSweep, d.kickEnd);
    Automation amp = startAt(0.0001);
    exponentialTo(amp, 0.004, e.vel);
    exponentialTo(amp, d.kickDecay, 0.0001);
    const int n = samplesFor(d.kickDecay + 0.02);
    const auto f = envelope(freq, n), g = envelope(amp, n);
    std::vector<float> x(n);
    Osc o;
    const float norm = std::tanh(d.kickDrive);
    for (int i = 0; i < n; ++i) {
        const float click = i < 130 ? step(nz) * d.kickClick * (1 - i / 130.0f) : 0.0f;
        const float s = std::tanh(d.kickDrive * step(o, Wave::Sine, f[i] / kRate)) / norm;
        x[i] = (s + click) * g[i];
    }
    return mono(std::move(x));
}

Sound snare(const Event& e, const DrumTone& d, Noise& nz) {
    Automation noiseAmp = startAt(e.vel);
    exponentialTo(noiseAmp, d.snareDecay, 0.0001);
    Automation pitch = startAt(230 * d.snareTone);
    exponentialTo(pitch, 0.08, 150 * d.snareTone);
    Automation toneAmp = startAt(e.vel * d.snareBody);
    exponentialTo(toneAmp, 0.11, 0.0001);
    const int n = samplesFor(d.snareDecay + 0.02);
    const auto gn = envelope(noiseAmp, n), f = envelope(pitch, n), gt = envelope(toneAmp, n);
    Svf bp, hp;
    tune(bp, d.snareBand, 0.85f);
    tune(hp, 450, 1);
    Osc o;
    std::vector<float> x(n);
    for (int i = 0; i < n; ++i) {
        const float noise =
            step(hp, FilterMode::Highpass, step(bp, FilterMode::Bandpass, step(nz)));
        x[i] = 1.6f * noise * gn[i] + step(o, Wave::Triangle, f[i] / kRate) * gt[i];
    }
    return mono(std::move(x));
}

Sound clap(const Event& e, const DrumTone& d, Noise& nz) {
    Automation amp = startAt(e.vel);
    for (double at : {0.0, 0.011, 0.022}) {
        set(amp, at, e.vel);
        exponentialTo(amp, at + 0.009, e.vel * 0.08);
    }
    set(amp, 0.031, e.vel * 0.7);
    exponentialTo(amp, d.clapDecay, 0.0001);
    const int n = samplesFor(d.clapDecay + 0.02);
    const auto g = envelope(amp, n);
    Svf bp;
    tune(bp, d.clapBand, 1.4f);
    std::vector<float> x(n);
    for (int i = 0; i < n; ++i) {
        x[i] = 2.2f * step(bp, FilterMode::Bandpass, step(nz)) * g[i];
    }
    return mono(std::move(x));
}

// Hats, ride and crash: noise and metal through a high-pass, each with its own ring. The
// noise of each side is its own, so cymbals sound wide while their metal stays centred.
Sound cymbal(const Event& e, Noise& nz, float cutoff, float decay, float metalMix, float pitch) {
    Automation amp = startAt(e.vel);
    exponentialTo(amp, decay, 0.0001);
    const int n = samplesFor(decay + 0.02);
    const auto g = envelope(amp, n);
    Svf hl, hr;
    tune(hl, cutoff, 0.8f);
    tune(hr, cutoff, 0.8f);
    std::array<Osc, 6> osc{};
    Noise other{nz.state ^ 0x68e31da4u};
    Sound s{std::vector<float>(n), std::vector<float>(n)};
    for (int i = 0; i < n; ++i) {
        const float m = metal(osc, pitch) * metalMix;
        s.l[i] = step(hl, FilterMode::Highpass, step(nz) * (1 - metalMix) + m) * g[i];
        s.r[i] = step(hr, FilterMode::Highpass, step(other) * (1 - metalMix) + m) * g[i];
    }
    return s;
}

Sound tom(const Event& e, Noise& nz) {
    const float f0 = float(mtof(e.midi));
    Automation freq = startAt(f0 * 1.4);
    exponentialTo(freq, 0.12, f0);
    Automation amp = startAt(0.0001);
    exponentialTo(amp, 0.003, e.vel);
    exponentialTo(amp, 0.35, 0.0001);
    const int n = samplesFor(0.37);
    const auto f = envelope(freq, n), g = envelope(amp, n);
    Osc o;
    std::vector<float> x(n);
    for (int i = 0; i < n; ++i) {
        x[i] = (step(o, Wave::Sine, f[i] / kRate) + (i < 200 ? 0.2f * step(nz) : 0.0f)) * g[i];
    }
    return mono(std::move(x));
}

// midi 0: a noise riser sweeping up over the event; midi 1: a low impact.
Sound effect(const Event& e, Noise& nz) {
    if (e.midi == 0) {
        Automation amp = startAt(0.0001);
        exponentialTo(amp, e.dur, e.vel);
        linearTo(amp, e.dur + 0.02, 0);
        Automation cut = startAt(300);
        exponentialTo(cut, e.dur, 9000);
        const int n = samplesFor(e.dur + 0.02);
        const auto g = envelope(amp, n), c = envelope(cut, n);
        Svf fl, fr;
        Noise other{nz.state ^ 0x5bd1e995u};
        Sound s{std::vector<float>(n), std::vector<float>(n)};
        for (int i = 0; i < n; ++i) {
            if (i % 32 == 0) {
                tune(fl, c[i], 2.5f);
                tune(fr, c[i] * 1.05f, 2.5f);
            }
            s.l[i] = step(fl, FilterMode::Bandpass, step(nz)) * g[i];
            s.r[i] = step(fr, FilterMode::Bandpass, step(other)) * g[i];
        }
        return s;
    }
    Automation freq = startAt(90);
    exponentialTo(freq, 0.45, 32);
    Automation amp = startAt(0.0001);
    exponentialTo(amp, 0.005, e.vel);
    exponentialTo(amp, 1.8, 0.0001);
    const int n = samplesFor(1.82);
    const auto f = envelope(freq, n), g = envelope(amp, n);
    Osc o;
    OnePole lp{0, onePoleCoef(900)};
    std::vector<float> x(n);
    for (int i = 0; i < n; ++i) {
        const float burst = i < 4000 ? step(lp, step(nz)) * (1 - i / 4000.0f) : 0.0f;
        x[i] = (step(o, Wave::Sine, f[i] / kRate) + 1.5f * burst) * g[i];
    }
    return mono(std::move(x));
}

} // namespace

Sound drumSound(const Event& e, const Palette& p, std::uint32_t seed) {
    Noise nz{seed | 1u};
    const DrumTone& d = p.drums;
    switch (e.voice) {
    case Voice::Kick:
        return kick(e, d, nz);
    case Voice::Snare:
        return snare(e, d, nz);
    case Voice::Clap:
        return clap(e, d, nz);
    case Voice::HatClosed:
        return cymbal(e, nz, d.hatCutoff, d.hatDecay, d.hatMetal, d.cymbalPitch);
    case Voice::HatOpen:
        return cymbal(e, nz, d.hatCutoff * 0.75f, 0.12f + 2 * d.hatDecay, d.hatMetal,
                      d.cymbalPitch);
    case Voice::Ride:
        return cymbal(e, nz, 5200, 0.9f, 0.6f, 1.4f * d.cymbalPitch);
    case Voice::Crash:
        return cymbal(e, nz, 3400, 1.6f, 0.3f, 0.8f * d.cymbalPitch);
    case Voice::Tom:
        return tom(e, nz);
    default:
        return effect(e, nz);
    }
}

std::vector<float> envelope(const Automation& a, int n) {
    std::vector<float> out(static_cast<std::size_t>(n));
    renderAutomation(a, kRate, 0, n, out.data());
    return out;
}

int samplesFor(double seconds) {
    return std::max(1, int(seconds * kRate));
}

} // namespace foundry
