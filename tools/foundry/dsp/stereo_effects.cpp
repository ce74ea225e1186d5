#include "dsp/stereo_effects.hpp"

#include "dsp/filter.hpp"
#include "dsp/oscillator.hpp"
#include "dsp/rate.hpp"

#include <algorithm>
#include <cmath>

namespace foundry::dsp {

void addEcho(const std::vector<float>& send, double seconds, float feedback, Stereo& out) {
    const std::size_t d = std::max<std::size_t>(1, std::size_t(seconds * kRate + 0.5));
    std::vector<float> left(d, 0.0f), right(d, 0.0f);
    OnePole dark{0, onePoleCoef(4500)};
    std::size_t at = 0;
    for (std::size_t i = 0; i < send.size(); ++i) {
        const float yl = left[at], yr = right[at];
        left[at] = send[i] + feedback * step(dark, yr);
        right[at] = yl;
        at = at + 1 == d ? 0 : at + 1;
        out.l[i] += yl;
        out.r[i] += yr;
    }
}

void chorus(Stereo& x, float depthMs) {
    const float base = 0.008f * kRate, depth = depthMs * 0.001f * kRate;
    const std::size_t n = x.l.size();
    // The dry signal with silence before it, so every tap reads straight back from its sample.
    const std::size_t lead = std::size_t(base + depth) + 2;
    const auto padded = [&](const std::vector<float>& ch) {
        std::vector<float> d(lead, 0.0f);
        d.insert(d.end(), ch.begin(), ch.end());
        return d;
    };
    const std::vector<float> dl = padded(x.l), dr = padded(x.r);
    Osc lfo;
    for (std::size_t i = 0; i < n; ++i) {
        const float s = step(lfo, Wave::Sine, 0.35f / kRate);
        const float c = sineOf(lfo.phase + 0.25f);
        // The sample `delay` back, between the whole-sample delays around it.
        const auto tap = [&](const std::vector<float>& d, float delay) {
            const std::size_t whole = std::size_t(delay);
            const float frac = delay - float(whole);
            const std::size_t at = lead + i - whole;
            return d[at] * (1 - frac) + d[at - 1] * frac;
        };
        x.l[i] = 0.75f * x.l[i] + 0.45f * tap(dl, base + depth * 0.5f * (1 + s));
        x.r[i] = 0.75f * x.r[i] + 0.45f * tap(dr, base + depth * 0.5f * (1 + c));
    }
}

void widen(Stereo& x, float width) {
    for (std::size_t i = 0; i < x.l.size(); ++i) {
        const float mid = 0.5f * (x.l[i] + x.r[i]), side = 0.5f * (x.l[i] - x.r[i]) * width;
        x.l[i] = mid + side;
        x.r[i] = mid - side;
    }
}

void monoBelow(Stereo& x, float hz) {
    // Two second-order stages: a fourth-order slope, so the side is gone an octave down.
    Svf a, b;
    tune(a, hz, 0.54f);
    tune(b, hz, 1.31f);
    for (std::size_t i = 0; i < x.l.size(); ++i) {
        const float mid = 0.5f * (x.l[i] + x.r[i]);
        const float side =
            step(b, FilterMode::Highpass, step(a, FilterMode::Highpass, 0.5f * (x.l[i] - x.r[i])));
        x.l[i] = mid + side;
        x.r[i] = mid - side;
    }
}

void saturate(Stereo& x, float amount) {
    const float peak = peakOf(x);
    if (amount <= 0 || peak <= 0) {
        return;
    }
    const float drive = 1 + 3 * amount, norm = peak / std::tanh(drive);
    for (auto* ch : {&x.l, &x.r}) {
        for (float& v : *ch) {
            v = (1 - amount) * v + amount * norm * std::tanh(drive * v / peak);
        }
    }
}

} // namespace foundry::dsp
