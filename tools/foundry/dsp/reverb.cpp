#include "dsp/reverb.hpp"

#include "dsp/filter.hpp"
#include "dsp/rate.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace foundry::dsp {

namespace {

constexpr int kLines = 8;
// Mutually prime lengths in samples at size 1 (about 30 to 80 ms).
constexpr std::array<int, kLines> kBase = {1327, 1601, 1867, 2053, 2341, 2647, 2969, 3433};

// In-place 8-point fast Walsh-Hadamard transform, scaled to stay energy-preserving; the
// butterflies are spelt out so the whole transform stays in registers.
void hadamard(std::array<float, kLines>& x) {
    const auto butterfly = [&](int a, int b) {
        const float p = x[a], q = x[b];
        x[a] = p + q;
        x[b] = p - q;
    };
    butterfly(0, 1), butterfly(2, 3), butterfly(4, 5), butterfly(6, 7);
    butterfly(0, 2), butterfly(1, 3), butterfly(4, 6), butterfly(5, 7);
    butterfly(0, 4), butterfly(1, 5), butterfly(2, 6), butterfly(3, 7);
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
    std::size_t t = 0;
    while (t < n) {
        // Up to the next end of a line every line reads and writes straight on: no wrap tests
        // in the loop over samples.
        std::size_t run = n - t;
        std::array<float*, kLines> at{};
        for (int i = 0; i < kLines; ++i) {
            run = std::min(run, lines[i].size() - pos[i]);
            at[i] = lines[i].data() + pos[i];
        }
        for (std::size_t j = 0; j < run; ++j, ++t) {
            const float in = t >= pre ? send[t - pre] : 0.0f;
            for (int i = 0; i < kLines; ++i) {
                v[i] = step(damp[i], at[i][j]) * gain[i];
            }
            outL[t] += 0.5f * (v[0] - v[2] + v[4] - v[6]);
            outR[t] += 0.5f * (v[1] - v[3] + v[5] - v[7]);
            hadamard(v);
            for (int i = 0; i < kLines; ++i) {
                at[i][j] = v[i] + in * ((i & 1) ? 0.5f : -0.5f);
            }
        }
        for (int i = 0; i < kLines; ++i) {
            pos[i] = (pos[i] + run) % lines[i].size();
        }
    }
}

} // namespace foundry::dsp
