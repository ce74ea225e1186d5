#include "dsp/loudness.hpp"

#include "dsp/filter.hpp"

#include <cmath>

namespace foundry::dsp {

namespace {

// The two weighting stages for any sample rate, from their analogue prototypes.
Biquad highShelf(int rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(kPi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    Biquad b;
    b.b0 = (vh + vb * k / q + k * k) / a0;
    b.b1 = 2.0 * (k * k - vh) / a0;
    b.b2 = (vh - vb * k / q + k * k) / a0;
    b.a1 = 2.0 * (k * k - 1.0) / a0;
    b.a2 = (1.0 - k / q + k * k) / a0;
    return b;
}

Biquad highPass(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(kPi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    Biquad b;
    b.b0 = 1.0;
    b.b1 = -2.0;
    b.b2 = 1.0;
    b.a1 = 2.0 * (k * k - 1.0) / a0;
    b.a2 = (1.0 - k / q + k * k) / a0;
    return b;
}

// The weighted power of both channels summed over each run of `hop` samples; a trailing part
// shorter than a hop is left out (no block can hold it).
std::vector<double> hopPowers(const std::vector<float>& l, const std::vector<float>& r, int rate,
                              std::size_t hop) {
    Biquad shelfL = highShelf(rate), hpL = highPass(rate);
    Biquad shelfR = shelfL, hpR = hpL;
    std::vector<double> out(l.size() / hop);
    for (std::size_t h = 0; h < out.size(); ++h) {
        double sum = 0;
        for (std::size_t i = h * hop; i < (h + 1) * hop; ++i) {
            const double yl = step(hpL, step(shelfL, l[i]));
            const double yr = step(hpR, step(shelfR, r[i]));
            sum += yl * yl + yr * yr;
        }
        out[h] = sum;
    }
    return out;
}

double toLufs(double meanSquare) {
    return -0.691 + 10.0 * std::log10(meanSquare + 1e-30);
}

} // namespace

double integratedLoudness(const std::vector<float>& l, const std::vector<float>& r, int rate) {
    // Blocks of 400 ms overlapping by three quarters: four hops each.
    const std::size_t block = std::size_t(0.4 * rate), hop = block / 4;
    const auto hops = hopPowers(l, r, rate, hop);
    std::vector<double> blocks;
    for (std::size_t h = 0; h + 4 <= hops.size(); ++h) {
        blocks.push_back((hops[h] + hops[h + 1] + hops[h + 2] + hops[h + 3]) / double(4 * hop));
    }
    auto gatedMean = [&](double gateLufs) {
        double sum = 0;
        int count = 0;
        for (double z : blocks) {
            if (toLufs(z) > gateLufs) {
                sum += z;
                ++count;
            }
        }
        return count ? sum / count : 0.0;
    };
    const double relativeGate = toLufs(gatedMean(-70.0)) - 10.0;
    return toLufs(gatedMean(relativeGate));
}

} // namespace foundry::dsp
