// The one sample rate of everything the foundry renders.
#pragma once

namespace foundry::dsp {

inline constexpr int kRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

inline long toSample(double seconds) {
    return long(seconds * kRate + 0.5);
}

} // namespace foundry::dsp
