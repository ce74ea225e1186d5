// Filters: a state-variable filter (stable under fast cutoff sweeps) for voices, and a plain
// biquad for fixed curves such as the loudness meter's weighting.
#pragma once

#include "dsp/rate.hpp"

#include <cmath>

namespace foundry::dsp {

enum class FilterMode { Lowpass, Highpass, Bandpass };

// Zero-delay-feedback state-variable filter; q as in an audio graph's biquad (1 = standard).
struct Svf {
    float ic1 = 0, ic2 = 0;
    float a1 = 0, a2 = 0, a3 = 0, k = 1;
};

inline void tune(Svf& f, float hz, float q) {
    hz = std::fmin(std::fmax(hz, 10.0f), 0.45f * kRate);
    const float g = std::tan(float(kPi) * hz / kRate);
    f.k = 1.0f / std::fmax(q, 0.05f);
    f.a1 = 1.0f / (1.0f + g * (g + f.k));
    f.a2 = g * f.a1;
    f.a3 = g * f.a2;
}

inline float step(Svf& f, FilterMode mode, float x) {
    const float v3 = x - f.ic2;
    const float v1 = f.a1 * f.ic1 + f.a2 * v3;
    const float v2 = f.ic2 + f.a2 * f.ic1 + f.a3 * v3;
    f.ic1 = 2 * v1 - f.ic1;
    f.ic2 = 2 * v2 - f.ic2;
    switch (mode) {
    case FilterMode::Lowpass:
        return v2;
    case FilterMode::Highpass:
        return x - f.k * v1 - v2;
    case FilterMode::Bandpass:
        return v1;
    }
    return v2;
}

struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;
};

inline double step(Biquad& f, double x) {
    const double y = f.b0 * x + f.z1;
    f.z1 = f.b1 * x - f.a1 * y + f.z2;
    f.z2 = f.b2 * x - f.a2 * y;
    return y;
}

// One-pole low-pass used for damping and smoothing.
struct OnePole {
    float z = 0;
    float a = 0.5f; // 0 = frozen, 1 = no filtering
};

inline float step(OnePole& f, float x) {
    f.z += f.a * (x - f.z);
    return f.z;
}

inline float onePoleCoef(float hz) {
    return 1.0f - std::exp(-2.0f * float(kPi) * hz / kRate);
}

} // namespace foundry::dsp
