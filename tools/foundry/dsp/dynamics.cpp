#include "dsp/dynamics.hpp"

#include "dsp/rate.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace foundry::dsp {

Stereo silence(std::size_t n) {
    return {std::vector<float>(n, 0.0f), std::vector<float>(n, 0.0f)};
}

void compress(const CompressorSettings& s, Stereo& x) {
    const std::size_t n = x.l.size();
    const float att = std::exp(-1.0f / (s.attack * kRate));
    const float rel = std::exp(-1.0f / (s.release * kRate));
    // Three passes, so the logarithms and exponentials run over whole arrays at once and only
    // the envelope's recurrence goes sample by sample.
    std::vector<float> level(n);
    for (std::size_t i = 0; i < n; ++i) {
        level[i] = 20.0f * std::log10(std::max(std::fabs(x.l[i]), std::fabs(x.r[i])) + 1e-9f);
    }
    float envDb = -120;
    for (std::size_t i = 0; i < n; ++i) {
        const float db = level[i];
        envDb = db > envDb ? att * envDb + (1 - att) * db : rel * envDb + (1 - rel) * db;
        level[i] = std::max(0.0f, envDb - s.thresholdDb); // dB over the threshold
    }
    const float perDb = -(1 - 1 / s.ratio) * float(std::log(10.0) / 20.0);
    for (std::size_t i = 0; i < n; ++i) {
        const float g = std::exp(level[i] * perDb);
        x.l[i] *= g;
        x.r[i] *= g;
    }
}

namespace {

// out[i] = the smallest of x[i .. i + span] (the window stops at the end), by blocks of
// span + 1 samples: each window is the suffix of its own block and a prefix of the next.
std::vector<float> forwardMin(const std::vector<float>& x, std::size_t span) {
    const std::size_t n = x.size(), w = span + 1;
    std::vector<float> prefix(x), suffix(x), out(n);
    for (std::size_t b = 0; b < n; b += w) {
        const std::size_t end = std::min(b + w, n);
        for (std::size_t i = b + 1; i < end; ++i) {
            prefix[i] = std::min(prefix[i], prefix[i - 1]);
        }
        for (std::size_t i = end - 1; i > b; --i) {
            suffix[i - 1] = std::min(suffix[i - 1], suffix[i]);
        }
    }
    for (std::size_t b = 0; b < n; b += w) {
        for (std::size_t i = b; i < std::min(b + w, n); ++i) {
            const std::size_t last = std::min(i + span, n - 1);
            out[i] = last >= b + w ? std::min(suffix[i], prefix[last]) : suffix[i];
        }
    }
    return out;
}

} // namespace

void limit(Stereo& x, float ceiling) {
    const std::size_t n = x.l.size();
    const int look = int(0.003 * kRate); // 3 ms: the gain is fully down before the peak arrives
    const float rel = 1.0f - std::exp(-1.0f / (0.08f * kRate));
    std::vector<float> need(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float p = std::max(std::fabs(x.l[i]), std::fabs(x.r[i]));
        need[i] = p > ceiling ? ceiling / p : 1.0f;
    }
    // Smallest need over [i, i + look], then a release that never rises above it.
    const std::vector<float> lowest = forwardMin(need, std::size_t(look));
    std::vector<float> g(n);
    float held = 1.0f;
    for (std::size_t i = 0; i < n; ++i) {
        // Most of a song needs no gain at all: nothing to release from there.
        held = held == 1.0f && lowest[i] == 1.0f ? 1.0f
                                                 : std::min(lowest[i], held + (1.0f - held) * rel);
        g[i] = held;
    }
    // A box average of the last `look` gains is at most the need of every sample it covers.
    const double perLook = 1.0 / look;
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += g[i];
        if (i >= std::size_t(look)) {
            sum -= g[i - look];
        }
        const double mean = i + 1 < std::size_t(look) ? sum / double(i + 1) : sum * perLook;
        const float gain = std::min(float(mean), g[i]);
        x.l[i] *= gain;
        x.r[i] *= gain;
    }
}

float peakOf(const Stereo& x) {
    float p = 0;
    for (std::size_t i = 0; i < x.l.size(); ++i) {
        p = std::max({p, std::fabs(x.l[i]), std::fabs(x.r[i])});
    }
    return p;
}

float truePeakOf(const Stereo& x) {
    constexpr int kHalf = 16; // taps either side of the point read
    // Hann-windowed sinc taps for the points a quarter, half and three quarters past a sample.
    static const auto taps = [] {
        std::array<std::array<float, 2 * kHalf>, 3> t{};
        for (int p = 0; p < 3; ++p) {
            const double frac = (p + 1) / 4.0;
            for (int k = 0; k < 2 * kHalf; ++k) {
                const double d = double(k - kHalf + 1) - frac; // distance to tap k's sample
                const double sinc = std::sin(kPi * d) / (kPi * d);
                const double window = 0.5 + 0.5 * std::cos(kPi * d / (kHalf + 0.5));
                t[std::size_t(p)][std::size_t(k)] = float(sinc * window);
            }
        }
        return t;
    }();
    float top = peakOf(x);
    // Between samples a band-limited signal rises at most a few dB over its neighbours, so only
    // the stretches near the loudest samples are read.
    const float near = 0.5f * top;
    for (const auto* side : {&x.l, &x.r}) {
        const auto& v = *side;
        for (std::size_t i = kHalf; i + kHalf < v.size(); ++i) {
            if (std::fabs(v[i]) < near && std::fabs(v[i + 1]) < near) {
                continue;
            }
            for (const auto& t : taps) {
                float sum = 0;
                for (int k = 0; k < 2 * kHalf; ++k) {
                    sum += t[std::size_t(k)] * v[i + std::size_t(k) + 1 - kHalf];
                }
                top = std::max(top, std::fabs(sum));
            }
        }
    }
    return top;
}

void scale(Stereo& x, float gain) {
    for (std::size_t i = 0; i < x.l.size(); ++i) {
        x.l[i] *= gain;
        x.r[i] *= gain;
    }
}

} // namespace foundry::dsp
