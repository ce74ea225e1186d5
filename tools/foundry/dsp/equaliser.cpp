#include "dsp/equaliser.hpp"

#include "dsp/rate.hpp"

#include <algorithm>
#include <cmath>
#include <complex>

namespace foundry::dsp {

namespace {

Biquad normalised(double b0, double b1, double b2, double a0, double a1, double a2) {
    Biquad f;
    f.b0 = b0 / a0;
    f.b1 = b1 / a0;
    f.b2 = b2 / a0;
    f.a1 = a1 / a0;
    f.a2 = a2 / a0;
    return f;
}

} // namespace

Biquad peaking(double hz, double gainDb, double q) {
    const double a = std::pow(10.0, gainDb / 40), w = 2 * kPi * hz / kRate;
    const double alpha = std::sin(w) / (2 * q), c = std::cos(w);
    return normalised(1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a);
}

Biquad highShelf(double hz, double gainDb) {
    const double a = std::pow(10.0, gainDb / 40), w = 2 * kPi * hz / kRate;
    const double alpha = std::sin(w) / std::sqrt(2.0), c = std::cos(w);
    const double s = 2 * std::sqrt(a) * alpha;
    return normalised(a * ((a + 1) + (a - 1) * c + s), -2 * a * ((a - 1) + (a + 1) * c),
                      a * ((a + 1) + (a - 1) * c - s), (a + 1) - (a - 1) * c + s,
                      2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - s);
}

double gainAt(const Biquad& f, double hz) {
    const auto z = std::polar(1.0, -2 * kPi * hz / kRate); // z^-1
    const auto h = (f.b0 + f.b1 * z + f.b2 * z * z) / (1.0 + f.a1 * z + f.a2 * z * z);
    return 20 * std::log10(std::abs(h));
}

void equalise(Stereo& x, const std::vector<Biquad>& chain) {
    for (auto* side : {&x.l, &x.r}) {
        for (Biquad f : chain) {
            for (float& v : *side) {
                v = float(step(f, v));
            }
        }
    }
}

void dynamicBell(Stereo& x, double hz, double q, const std::vector<float>& gainDb,
                 std::size_t every) {
    if (gainDb.empty()) {
        return;
    }
    constexpr std::size_t kBlock = 64; // the bell is redrawn this often, too fast to hear steps
    Biquad l, r;
    for (std::size_t at = 0; at < x.l.size(); at += kBlock) {
        const double along = (double(at) + 0.5 * kBlock) / double(every) - 0.5;
        const double f = std::clamp(along, 0.0, double(gainDb.size() - 1));
        const auto i = std::size_t(f);
        const double next = gainDb[std::min(i + 1, gainDb.size() - 1)];
        const Biquad shape = peaking(hz, gainDb[i] + (f - double(i)) * (next - gainDb[i]), q);
        for (Biquad* side : {&l, &r}) {
            side->b0 = shape.b0;
            side->b1 = shape.b1;
            side->b2 = shape.b2;
            side->a1 = shape.a1;
            side->a2 = shape.a2;
        }
        const std::size_t end = std::min(x.l.size(), at + kBlock);
        for (std::size_t k = at; k < end; ++k) {
            x.l[k] = float(step(l, x.l[k]));
            x.r[k] = float(step(r, x.r[k]));
        }
    }
}

} // namespace foundry::dsp
