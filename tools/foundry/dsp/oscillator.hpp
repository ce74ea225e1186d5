// Oscillators stepped one sample at a time; saw and square are band-limited with PolyBLEP
// so bright leads stay clean at high pitches.
#pragma once

#include <cmath>
#include <cstdint>

namespace foundry::dsp {

// Sine of a phase in [0, 1), accurate to about 0.1 %: cheap enough for every partial.
inline float sineOf(float phase) {
    float x = phase - float(int(phase)); // 0..1
    x = x * 2.0f - 1.0f;                 // -1..1 maps to -pi..pi
    const float y = 4.0f * x * (1.0f - std::fabs(x));
    return -(0.225f * (y * std::fabs(y) - y) + y);
}

inline float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

enum class Wave { Sine, Triangle, Saw, Square, Pulse25 };

struct Osc {
    float phase = 0;
};

// One sample at frequency hz (dt = hz / rate), then advance.
inline float step(Osc& o, Wave w, float dt) {
    const float p = o.phase;
    float v = 0;
    switch (w) {
    case Wave::Sine:
        v = sineOf(p);
        break;
    case Wave::Triangle:
        v = 4.0f * std::fabs(p - 0.5f) - 1.0f;
        break;
    case Wave::Saw:
        v = 2.0f * p - 1.0f - polyBlep(p, dt);
        break;
    case Wave::Square:
    case Wave::Pulse25: {
        const float width = w == Wave::Square ? 0.5f : 0.25f;
        float q = p + (1.0f - width);
        q -= float(int(q));
        // Minus the pulse's mean, so narrow pulses carry no offset.
        v = (p < width ? 1.0f : -1.0f) + polyBlep(p, dt) - polyBlep(q, dt) - (2 * width - 1);
        break;
    }
    }
    o.phase = p + dt;
    if (o.phase >= 1.0f) {
        o.phase -= 1.0f;
    }
    return v;
}

// White noise from a fixed seed: every render of the same song gives the same hiss.
struct Noise {
    std::uint32_t state = 0x9e3779b9u;
};

inline float step(Noise& n) {
    std::uint32_t x = n.state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    n.state = x;
    return float(int32_t(x)) * (1.0f / 2147483648.0f);
}

inline double mtof(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

} // namespace foundry::dsp
