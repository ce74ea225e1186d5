#include "dsp/dynamics.hpp"

#include "dsp/rate.hpp"

#include <algorithm>
#include <cmath>
#include <deque>

namespace foundry::dsp {

Stereo silence(std::size_t n) {
    return {std::vector<float>(n, 0.0f), std::vector<float>(n, 0.0f)};
}

void compress(const CompressorSettings& s, Stereo& x) {
    const float att = std::exp(-1.0f / (s.attack * kRate));
    const float rel = std::exp(-1.0f / (s.release * kRate));
    float envDb = -120;
    for (std::size_t i = 0; i < x.l.size(); ++i) {
        const float level = std::max(std::fabs(x.l[i]), std::fabs(x.r[i]));
        const float db = 20.0f * std::log10(level + 1e-9f);
        envDb = db > envDb ? att * envDb + (1 - att) * db : rel * envDb + (1 - rel) * db;
        const float over = envDb - s.thresholdDb;
        if (over > 0) {
            const float g = std::pow(10.0f, -over * (1 - 1 / s.ratio) / 20.0f);
            x.l[i] *= g;
            x.r[i] *= g;
        }
    }
}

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
    std::vector<float> g(n);
    std::deque<std::size_t> window;
    std::size_t next = 0;
    float held = 1.0f;
    for (std::size_t i = 0; i < n; ++i) {
        for (; next < n && next <= i + look; ++next) {
            while (!window.empty() && need[window.back()] >= need[next]) {
                window.pop_back();
            }
            window.push_back(next);
        }
        while (window.front() < i) {
            window.pop_front();
        }
        held = std::min(need[window.front()], held + (1.0f - held) * rel);
        g[i] = held;
    }
    // A box average of the last `look` gains is at most the need of every sample it covers.
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += g[i];
        if (i >= std::size_t(look)) {
            sum -= g[i - look];
        }
        const std::size_t count = std::min<std::size_t>(i + 1, look);
        const float gain = std::min(float(sum / count), g[i]);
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

void scale(Stereo& x, float gain) {
    for (std::size_t i = 0; i < x.l.size(); ++i) {
        x.l[i] *= gain;
        x.r[i] *= gain;
    }
}

} // namespace foundry::dsp
