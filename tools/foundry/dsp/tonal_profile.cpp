#include "dsp/tonal_profile.hpp"

#include "dsp/rate.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace foundry::dsp {

void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const auto w = std::polar(1.0, -2 * kPi / double(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> t = 1;
            for (std::size_t k = 0; k < len / 2; ++k, t *= w) {
                const auto u = a[i + k], v = a[i + k + len / 2] * t;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

double hzOfBin(std::size_t bin) {
    return double(bin) * kRate / kSpectrumFrame;
}

double aWeighting(double hz) {
    const auto curve = [](double f) {
        const double f2 = f * f;
        return 12194.0 * 12194 * f2 * f2 /
               ((f2 + 20.6 * 20.6) * std::sqrt((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) *
                (f2 + 12194.0 * 12194));
    };
    const double r = curve(hz) / curve(1000);
    return r * r;
}

TonalProfile tonalProfile(const Stereo& x) {
    constexpr std::size_t n = kSpectrumFrame;
    std::vector<double> hann(n), weight(n / 2);
    for (std::size_t i = 0; i < n; ++i) {
        hann[i] = 0.5 - 0.5 * std::cos(2 * kPi * double(i) / n);
    }
    for (std::size_t k = 0; k < n / 2; ++k) {
        weight[k] = aWeighting(hzOfBin(k));
    }
    TonalProfile p;
    p.longTerm.assign(n / 2, 0.0);
    std::vector<std::vector<float>> frames; // heard power per bin
    std::vector<std::complex<double>> buf(n);
    for (std::size_t at = 0; at + n <= x.l.size(); at += n) {
        // Both sides in one transform, left as the real part and right as the imaginary: the
        // power of the two at bin k is half that of bins k and n - k together.
        for (std::size_t i = 0; i < n; ++i) {
            buf[i] = {hann[i] * x.l[at + i], hann[i] * x.r[at + i]};
        }
        fft(buf);
        std::vector<float> heard(n / 2);
        double total = 0;
        for (std::size_t k = 0; k < n / 2; ++k) {
            const double power = 0.5 * (std::norm(buf[k]) + std::norm(buf[(n - k) % n]));
            p.longTerm[k] += power;
            heard[k] = float(power * weight[k]);
            total += heard[k];
        }
        p.heard.push_back(total);
        frames.push_back(std::move(heard));
    }
    p.loudest.assign(n / 2, 0.0);
    std::vector<std::size_t> order(frames.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return p.heard[a] > p.heard[b]; });
    const std::size_t take = std::min(order.size(), std::max<std::size_t>(1, order.size() / 20));
    for (std::size_t j = 0; j < take; ++j) {
        for (std::size_t k = 0; k < n / 2; ++k) {
            p.loudest[k] += frames[order[j]][k];
        }
    }
    return p;
}

double bandShare(const std::vector<double>& power, double lo, double hi) {
    double band = 0, total = 0;
    for (std::size_t k = 1; k < power.size(); ++k) {
        const double hz = hzOfBin(k);
        band += hz >= lo && hz < hi ? power[k] : 0;
        total += power[k];
    }
    return total > 0 ? band / total : 0;
}

double bandLevel(const std::vector<double>& power, double lo, double hi) {
    return 10 * std::log10(std::max(1e-12, bandShare(power, lo, hi)));
}

double sideToMid(const Stereo& x) {
    double mid = 0, side = 0;
    for (std::size_t i = 0; i < x.l.size(); ++i) {
        const double m = 0.5 * (double(x.l[i]) + x.r[i]), s = 0.5 * (double(x.l[i]) - x.r[i]);
        mid += m * m;
        side += s * s;
    }
    return 10 * std::log10(std::max(1e-20, side) / std::max(1e-20, mid));
}

} // namespace foundry::dsp
