// The loudness meter and the true-peak reading against reference signals, then every generated
// file measured after decoding: songs within 1.5 dB of one target, nothing at full scale.
#include "dsp/loudness.hpp"
#include "dsp/rate.hpp"
#include "gen_dir.hpp"
#include "pipeline/parallel.hpp"
#include "plan/plan.hpp"
#include "render/mixdown.hpp"
#include "report/sound_figures.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace foundry {
namespace {

std::vector<float> sine(double hz, double amp, double seconds) {
    std::vector<float> x(std::size_t(seconds * dsp::kRate));
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = float(amp * std::sin(2 * dsp::kPi * hz * double(i) / dsp::kRate));
    }
    return x;
}

TEST(LoudnessMeter, ReadsReferenceTonesAndGatesSilence) {
    // A full-scale 1 kHz tone in one channel reads -3.01 LUFS; 20 dB lower reads 20 lower.
    const auto loud = sine(1000, 1.0, 5), quiet = sine(1000, 0.1, 5);
    const std::vector<float> none(loud.size(), 0.0f);
    EXPECT_NEAR(dsp::integratedLoudness(loud, none, dsp::kRate), -3.01, 0.1);
    EXPECT_NEAR(dsp::integratedLoudness(quiet, none, dsp::kRate), -23.01, 0.1);
    // Both channels carry twice the power: +3 dB.
    EXPECT_NEAR(dsp::integratedLoudness(quiet, quiet, dsp::kRate), -20.0, 0.1);
    // Long silence around the tone is gated out and does not lower the reading.
    const auto tone = sine(1000, 0.1, 30); // long, so the blocks at its edges weigh little
    std::vector<float> padded(tone.size() * 3, 0.0f);
    std::copy(tone.begin(), tone.end(), padded.begin() + long(tone.size()));
    const std::vector<float> padNone(padded.size(), 0.0f);
    EXPECT_NEAR(dsp::integratedLoudness(padded, padNone, dsp::kRate), -23.01, 0.15);
    // K-weighting: low bass counts for less than the same level at 1 kHz.
    EXPECT_LT(dsp::integratedLoudness(sine(40, 0.1, 5), none, dsp::kRate), -23.01 - 1.0);
}

// A quarter-rate sine sampled 45 degrees off its crests peaks between its samples at 1/0.707 of
// the largest one; a sine sampled on its crests has no such overshoot.
TEST(TruePeak, FindsThePeaksBetweenSamples) {
    struct Case {
        double phase, truePeak;
    };
    for (const Case& c : {Case{dsp::kPi / 4, 0.5}, Case{0, 0.5}}) {
        SCOPED_TRACE(c.phase);
        dsp::Stereo x = dsp::silence(4000);
        for (std::size_t i = 0; i < x.l.size(); ++i) {
            x.l[i] = float(0.5 * std::sin(dsp::kPi / 2 * double(i) + c.phase + dsp::kPi / 2));
        }
        const float samplePeak = dsp::peakOf(x);
        EXPECT_NEAR(samplePeak, c.phase > 0 ? 0.5 * std::sqrt(0.5) : 0.5, 1e-3);
        EXPECT_NEAR(dsp::truePeakOf(x), c.truePeak, 0.01);
    }
}

struct Measured {
    std::string name;
    double lufs = 0;
    float peak = 0;
};

std::vector<Measured> measureAll(const std::vector<std::string>& paths) {
    std::vector<Measured> out(paths.size());
    parallelFor(int(paths.size()), 8, [&](int i) {
        const auto pcm = decodeFile(paths[std::size_t(i)]);
        out[std::size_t(i)] = {paths[std::size_t(i)],
                               dsp::integratedLoudness(pcm.l, pcm.r, dsp::kRate), dsp::peakOf(pcm)};
    });
    return out;
}

TEST(GeneratedLoudness, SongsShareOneLoudnessAndStayBelowFullScale) {
    std::vector<std::string> paths;
    for (const SongPlan& p : songPlans()) {
        paths.push_back(test::genDir() + "/audio/" + p.id + ".mp3");
    }
    double lo = 0, hi = -100;
    for (const Measured& m : measureAll(paths)) {
        EXPECT_NEAR(m.lufs, kSongLoudness, 1.5) << m.name;
        // The master's ceiling is -2.2 dBFS; the decoded file keeps at least 0.45 dB of it.
        EXPECT_LT(m.peak, 0.95f) << m.name;
        EXPECT_GT(m.peak, 0.3f) << m.name << " is suspiciously quiet";
        lo = std::min(lo, m.lufs);
        hi = std::max(hi, m.lufs);
    }
    RecordProperty("loudness_spread_db", std::to_string(hi - lo));
    EXPECT_LE(hi - lo, 0.5) << "songs differ in loudness";
}

TEST(GeneratedLoudness, ResultLoopsAreCalmerAndBelowFullScale) {
    std::vector<std::string> paths;
    for (const char* name : {"milthm", "skeai", "phigros"}) {
        paths.push_back(test::genDir() + "/end/" + name + ".mp3");
    }
    for (const Measured& m : measureAll(paths)) {
        EXPECT_NEAR(m.lufs, kLoopLoudness, 1.5) << m.name;
        EXPECT_LT(m.peak, 0.999f) << m.name;
    }
}

} // namespace
} // namespace foundry
