#include "dsp/reverb.hpp"

#include "dsp/filter.hpp"
#include "dsp/rate.hpp"

#include <array>
#include <cmath>

namespace foundry::dsp {

namespace {

constexpr int kLines = 8;
// Mutually prime lengths in samples at size 1 (about 30 to 80 ms).
constexpr std::array<int, kLines> kBase = {1327, 1601, 1867, 2053, 2341, 2647, 2969, 3433};

// In-place 8-point fast Walsh-Hadamard transform, scaled to stay energy-preserving.
void hadamard(std::array<float, kLines>& x) {
    for (int h = 1; h < kLines; h *= 2) {
        for (int i = 0; i < kLines; i += 2 * h) {
            for (int j = i; j < i + h; ++j) {
                const float a = x[j], b = x[j + h];
                x[j] = a + b;
                x[j + h] = a - b;
            }
        }
    }
    for (auto& v : x) {
        v *= 0.35355339f; // 1 / sqrt(8)
    }
}

} // namespace

void addReverb(const ReverbSettings& s, const std::vector<float>& send, std::vector<float>& outL,
               std::vector<float>& outR) {
    const std::size_t n = send.size();
    std::array<std::vector<float>, kLines> lines;
    std::array<std::size_t, kLines> pos{};
    std::array<float, kLines> gain{};
    std::array<OnePole, kLines> damp{};
    for (int i = 0; i < kLines; ++i) {
        const int len = std::max(64, int(kBase[i] * s.size));
        lines[i].assign(len, 0.0f);
        gain[i] = std::pow(10.0f, -3.0f * len / (s.decay * kRate));
        damp[i].a = onePoleCoef(s.damping);
    }
    const std::size_t pre = std::size_t(s.predelay * kRate);
    std::array<float, kLines> v{};
    for (std::size_t t = 0; t < n; ++t) {
        const float in = t >= pre ? send[t - pre] : 0.0f;
        for (int i = 0; i < kLines; ++i) {
            v[i] = step(damp[i], lines[i][pos[i]]) * gain[i];
        }
        outL[t] += 0.5f * (v[0] - v[2] + v[4] - v[6]);
        outR[t] += 0.5f * (v[1] - v[3] + v[5] - v[7]);
        hadamard(v);
        for (int i = 0; i < kLines; ++i) {
            lines[i][pos[i]] = v[i] + in * ((i & 1) ? 0.5f : -0.5f);
            if (++pos[i] == lines[i].size()) {
                pos[i] = 0;
            }
        }
    }
}

} // namespace foundry::dsp
