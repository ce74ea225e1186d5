#include "assets/hit_voices.hpp"

#include <cmath>
#include <cstdint>

namespace foundry {
namespace {

constexpr double kTau = 6.283185307179586;

// Reproducible white noise in [-1, 1).
struct Noise {
    std::uint32_t state;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
};

// phigros: a bright glassy tick, two high partials over a short click.
std::vector<float> tick(int rate, int n, double decay) {
    std::vector<float> out(n);
    Noise noise{11};
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double body = std::exp(-t / (0.014 * decay));
        const double tone = 0.7 * std::sin(kTau * 2400 * t) + 0.3 * std::sin(kTau * 3710 * t);
        out[i] = static_cast<float>(body * tone + 0.5 * std::exp(-t / 0.0015) * noise.next());
    }
    return out;
}

// air: a breathy puff of high-passed noise with a faint shimmer.
std::vector<float> puff(int rate, int n, double decay) {
    std::vector<float> out(n);
    Noise noise{23};
    double prev = 0;
    double low = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double white = noise.next();
        low += 0.35 * (white - low);
        const double airy = white - low; // crude high-pass: the hiss without the rumble
        prev = 0.6 * prev + 0.4 * airy;
        const double env = std::exp(-t / (0.006 * decay));
        const double shimmer = 0.35 * std::exp(-t / (0.03 * decay)) * std::sin(kTau * 5200 * t);
        out[i] = static_cast<float>(env * prev + shimmer);
    }
    return out;
}

// ice: a crystal bell, inharmonic partials ringing out at different rates.
std::vector<float> bell(int rate, int n, double decay) {
    static constexpr std::array<std::array<double, 3>, 4> kPartials{
        {{1568.0, 1.0, 0.16}, {3951.0, 0.55, 0.08}, {6190.0, 0.35, 0.05}, {9020.0, 0.2, 0.03}}};
    std::vector<float> out(n);
    Noise noise{37};
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = 0.4 * std::exp(-t / 0.001) * noise.next();
        for (const auto& [f, a, d] : kPartials) {
            v += a * std::exp(-t / (d * decay)) * std::sin(kTau * f * t);
        }
        out[i] = static_cast<float>(v);
    }
    return out;
}

// skeai: a wooden clack, a falling mid tone over a resonant noise snap.
std::vector<float> clack(int rate, int n, double decay) {
    std::vector<float> out(n);
    Noise noise{41};
    double phase = 0;
    double y1 = 0;
    double y2 = 0;
    const double r = 0.97;
    const double w = kTau * 1200.0 / rate;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        phase += kTau * (620.0 + 400.0 * std::exp(-t / 0.01)) / rate;
        const double y = noise.next() + 2 * r * std::cos(w) * y1 - r * r * y2;
        y2 = y1;
        y1 = y;
        const double snap = 0.08 * y * std::exp(-t / (0.008 * decay));
        const double tone = std::exp(-t / (0.025 * decay)) * std::sin(phase);
        out[i] = static_cast<float>(tone + snap);
    }
    return out;
}

// milthm: a round thump, pitch falling fast, with a soft click on top.
std::vector<float> thump(int rate, int n, double decay) {
    std::vector<float> out(n);
    Noise noise{53};
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        phase += kTau * (70.0 + 180.0 * std::exp(-t / 0.03)) / rate;
        const double body = std::exp(-t / (0.07 * decay)) * std::sin(phase);
        out[i] = static_cast<float>(body + 0.3 * std::exp(-t / 0.002) * noise.next());
    }
    return out;
}

} // namespace

const std::array<HitVoice, 5>& hitVoices() {
    static const std::array<HitVoice, 5> voices{{
        {"phigros", 44100, 0.123, -18.0, true, tick},
        {"air", 44100, 0.321, -26.0, true, puff},
        {"ice", 32000, 0.676, -15.0, false, bell},
        {"skeai", 32000, 0.536, -21.0, false, clack},
        {"milthm", 32000, 0.230, -13.0, false, thump},
    }};
    return voices;
}

} // namespace foundry
