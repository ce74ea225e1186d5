// The sound report's measures on signals whose answers are known, and the shipped songs as a
// listener hears them: a stereo image with mono lows, a balanced spectrum, no long silence.
#include "dsp/filter.hpp"
#include "dsp/oscillator.hpp"
#include "dsp/rate.hpp"
#include "gen_dir.hpp"
#include "pipeline/parallel.hpp"
#include "plan/plan.hpp"
#include "report/sound_figures.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

namespace foundry {
namespace {

dsp::Stereo tone(double hz, double seconds, double lead, double trail, bool sameSides) {
    const std::size_t n = std::size_t((lead + seconds + trail) * dsp::kRate);
    dsp::Stereo x = dsp::silence(n);
    dsp::Noise nz;
    for (std::size_t i = std::size_t(lead * dsp::kRate);
         i < std::size_t((lead + seconds) * dsp::kRate); ++i) {
        const float v = 0.5f * float(std::sin(2 * dsp::kPi * hz * double(i) / dsp::kRate));
        x.l[i] = hz > 0 ? v : 0.5f * dsp::step(nz);
        x.r[i] = sameSides ? x.l[i] : hz > 0 ? -v : 0.5f * dsp::step(nz);
    }
    return x;
}

// A tone that stops dead at full level ends in no time; the same tone faded by 40 dB over its
// last 3 s takes most of that fade to fall 30 dB.
TEST(SoundFigures, EndDecayTellsACutFromAFade) {
    const dsp::Stereo cut = tone(440, 20, 0.5, 2, true);
    EXPECT_LT(endDecay(cut), 0.5);
    dsp::Stereo faded = cut;
    const std::size_t from = std::size_t(17.5 * dsp::kRate);
    const std::size_t to = std::size_t(20.5 * dsp::kRate);
    for (std::size_t i = from; i < to; ++i) {
        const auto gain = float(std::pow(10.0, -2.0 * double(i - from) / double(to - from)));
        faded.l[i] *= gain;
        faded.r[i] *= gain;
    }
    EXPECT_NEAR(endDecay(faded), 3 * 24.0 / 40, 0.3);
}

TEST(SoundFigures, MeasureKnownSignals) {
    struct Case {
        double hz;
        bool sameSides;
        double correlation, lowShare;
    };
    const std::vector<Case> cases = {
        {100, true, 1, 1},    // mono bass
        {100, false, -1, 1},  // the sides in opposite phase
        {1000, true, 1, 0},   // above the low band
        {0, false, 0, 0.018}, // independent white noise: 390 Hz of 22 kHz
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        const SoundFigures f = soundFigures(tone(c.hz, 2.0, 0.25, 1.0, c.sameSides));
        EXPECT_NEAR(f.correlation, c.correlation, 0.02);
        EXPECT_NEAR(f.lowShare, c.lowShare, 0.01);
        EXPECT_NEAR(f.leadingSilence, 0.25, 0.001);
        EXPECT_NEAR(f.trailingSilence, 1.0, 0.001);
    }
    // Alike with itself, less alike with another pitch and spectrum.
    const SoundFigures a = soundFigures(tone(220, 2, 0, 0, true));
    const SoundFigures b = soundFigures(tone(330, 2, 0, 0, true));
    EXPECT_NEAR(similarity(a, a), 1, 1e-9);
    EXPECT_LT(similarity(a, b), 0.9);
    const auto near = nearestNeighbours({a, b, soundFigures(tone(221, 2, 0, 0, true))});
    EXPECT_EQ(near[0].index, 2u);
    EXPECT_EQ(near[1].index, 0u);
}

// Correlation of the sides below about 90 Hz (a fourth-order low-pass).
double lowCorrelation(const dsp::Stereo& x) {
    std::array<dsp::Svf, 4> f;
    for (auto& s : f) {
        tune(s, 90, 0.7f);
    }
    double lr = 0, ll = 0, rr = 0;
    for (std::size_t i = 0; i < x.l.size(); ++i) {
        const double l =
            step(f[1], dsp::FilterMode::Lowpass, step(f[0], dsp::FilterMode::Lowpass, x.l[i]));
        const double r =
            step(f[3], dsp::FilterMode::Lowpass, step(f[2], dsp::FilterMode::Lowpass, x.r[i]));
        lr += l * r;
        ll += l * l;
        rr += r * r;
    }
    return lr / std::sqrt(ll * rr);
}

TEST(GeneratedSound, SongsAreWideWithMonoLowsBalancedAndEndSoonAfterTheirTail) {
    const auto& plans = songPlans();
    std::vector<SoundFigures> figures(plans.size());
    std::vector<double> lows(plans.size());
    parallelFor(int(plans.size()), 3, [&](int i) {
        const auto pcm = decodeFile(test::genDir() + "/audio/" + plans[std::size_t(i)].id + ".mp3");
        figures[std::size_t(i)] = soundFigures(pcm);
        lows[std::size_t(i)] = lowCorrelation(pcm);
    });
    std::vector<double> correlations;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const SoundFigures& f = figures[i];
        SCOPED_TRACE(plans[i].id);
        EXPECT_LT(f.correlation, 0.95);
        EXPECT_GT(lows[i], 0.97) << "the bass is not mono";
        EXPECT_LT(f.lowShare, 0.9) << "the low end swamps the mix";
        EXPECT_GE(f.cutoffHz, 16000);
        EXPECT_LE(f.leadingSilence, 0.8);
        // About 1.5 s: the cut is made on the render, and decoding moves the -60 dBFS
        // crossing a little either way.
        EXPECT_GE(f.trailingSilence, 1.3);
        EXPECT_LE(f.trailingSilence, 1.75);
        // A fade or a ring-out, never a stop at full level.
        EXPECT_GE(f.endDecay, 1.5);
        correlations.push_back(f.correlation);
    }
    std::sort(correlations.begin(), correlations.end());
    EXPECT_LT(correlations[correlations.size() / 2], 0.9) << "most songs are near mono";
}

// The decoder is started without a shell: quotes and substitutions in a path are only characters.
TEST(SoundFigures, DecodesAFileWhosePathHoldsShellCharacters) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("veloxa it's $(false) `x`;" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path source = fs::path(test::genDir()) / "end" / "milthm.mp3";
    fs::copy_file(source, dir / "a'b.mp3", fs::copy_options::overwrite_existing);
    const auto direct = decodeFile(source.string());
    const auto quoted = decodeFile((dir / "a'b.mp3").string());
    fs::remove_all(dir);
    EXPECT_EQ(quoted.l.size(), direct.l.size());
    EXPECT_THROW(decodeFile((dir / "missing.mp3").string()), std::runtime_error);
}

} // namespace
} // namespace foundry
