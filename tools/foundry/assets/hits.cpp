#include "assets/hits.hpp"

#include "assets/hit_voices.hpp"
#include "assets/wav_file.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace foundry {
namespace {

constexpr double kPeak = 0.891; // -1 dBFS, leaving room for rounding
constexpr int kFadeMs = 25;     // long enough that a ringing tail dies away rather than stops

// Peak-normalised and faded at both ends so no sample starts or stops with a click.
std::vector<float> shaped(const HitVoice& v, int n, double decay) {
    std::vector<float> s = v.render(v.rate, n, decay);
    const int fadeIn = v.rate / 2000;
    const int fadeOut = std::min(v.rate * kFadeMs / 1000, n / 10);
    for (int i = 0; i < n; ++i) {
        const double in = std::min(1.0, static_cast<double>(i) / fadeIn);
        const double out = std::min(1.0, static_cast<double>(n - 1 - i) / fadeOut);
        s[i] *= static_cast<float>(in * out);
    }
    float peak = 0;
    for (const float x : s) {
        peak = std::max(peak, std::abs(x));
    }
    for (float& x : s) {
        x = static_cast<float>(x / peak * kPeak);
    }
    return s;
}

double rmsDb(const std::vector<float>& s) {
    double sum = 0;
    for (const float x : s) {
        sum += static_cast<double>(x) * x;
    }
    return 10.0 * std::log10(sum / s.size());
}

// Longer envelopes carry more energy under the same peak: search the stretch that lands on
// the wanted loudness.
std::vector<float> matched(const HitVoice& v) {
    const int n = static_cast<int>(std::lround(v.rate * v.seconds));
    double lo = std::log(0.05);
    double hi = std::log(40.0);
    for (int i = 0; i < 40; ++i) {
        const double mid = 0.5 * (lo + hi);
        (rmsDb(shaped(v, n, std::exp(mid))) < v.rmsDb ? lo : hi) = mid;
    }
    return shaped(v, n, std::exp(0.5 * (lo + hi)));
}

} // namespace

void writeHitSamples(const std::filesystem::path& genDir) {
    for (const HitVoice& v : hitVoices()) {
        const std::vector<float> s = matched(v);
        std::vector<std::int16_t> pcm(s.size());
        std::transform(s.begin(), s.end(), pcm.begin(), [](float x) {
            return static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
        });
        const WavInfo info = v.info ? WavInfo{std::string(v.key), "VELOXA foundry"} : WavInfo{};
        writeWav(genDir / "hits" / (std::string(v.key) + ".wav"), v.rate, pcm, info);
    }
}

} // namespace foundry
