// Every voice starts sounding at its event's time to the sample, and the encoded file gives
// the samples back where they were rendered.
#include "dsp/rate.hpp"
#include "encode/mp3.hpp"
#include "music/song.hpp"
#include "pipeline/content_build.hpp"
#include "render/mixdown.hpp"
#include "report/sound_figures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace foundry {
namespace {

Song soloSong(const std::vector<Event>& events, double seconds) {
    Style style;
    style.genre = Genre::Trance;
    Song song{arrange("onset-fixture", style), {}};
    song.score.id = "onset-fixture";
    song.score.dur = seconds;
    song.score.events = events;
    return song;
}

long firstSound(const dsp::Stereo& x, float threshold) {
    for (std::size_t i = 0; i < x.l.size(); ++i) {
        if (std::fabs(x.l[i]) > threshold || std::fabs(x.r[i]) > threshold) {
            return long(i);
        }
    }
    return -1;
}

TEST(Onsets, EveryVoiceStartsAtItsEventTime) {
    struct Case {
        Voice voice;
        int midi;
        double dur;
    };
    const std::vector<Case> cases = {
        {Voice::Kick, 0, 0.1},       {Voice::Snare, 0, 0.1},   {Voice::Clap, 0, 0.1},
        {Voice::HatClosed, 0, 0.05}, {Voice::HatOpen, 0, 0.2}, {Voice::Ride, 0, 0.5},
        {Voice::Crash, 0, 1.0},      {Voice::Tom, 47, 0.2},    {Voice::Bass, 40, 0.4},
        {Voice::Lead, 76, 0.9},      {Voice::Lead, 79, 0.15},  {Voice::Counter, 62, 1.0},
        {Voice::Arp, 84, 0.1},       {Voice::Pluck, 67, 0.2},  {Voice::Piano, 60, 0.5},
        {Voice::Pad, 64, 1.5},       {Voice::Chord, 67, 0.2},  {Voice::Fx, 0, 1.0},
        {Voice::Fx, 1, 1.0},
    };
    const double t = 0.7319; // off any grid: the start must come from t itself
    for (const Case& c : cases) {
        Event e;
        e.t = t;
        e.dur = c.dur;
        e.midi = c.midi;
        e.vel = 0.8f;
        e.voice = c.voice;
        const auto pcm = renderSong(soloSong({e}, 4.0), {false, kSongLoudness, false});
        const long at = firstSound(pcm, 1e-6f);
        const long want = dsp::toSample(t);
        EXPECT_GE(at, want) << "voice " << int(c.voice) << " sounds before its time";
        EXPECT_LE(at, want + 44) << "voice " << int(c.voice) << " starts late (> 1 ms)";
        EXPECT_GT(dsp::peakOf(pcm), 0.01f) << "voice " << int(c.voice) << " is silent";
    }
}

// Lag (in samples) at which b best matches a, searched over +-range.
long bestLag(const std::vector<float>& a, const std::vector<float>& b, long range) {
    long best = 0;
    double bestSum = -1e30;
    for (long lag = -range; lag <= range; ++lag) {
        double sum = 0;
        for (long i = range; i + range < long(a.size()) && i + range < long(b.size()); ++i) {
            sum += double(a[std::size_t(i)]) * b[std::size_t(i + lag)];
        }
        if (sum > bestSum) {
            bestSum = sum;
            best = lag;
        }
    }
    return best;
}

TEST(Onsets, DecodedMp3LinesUpWithTheRender) {
    std::vector<Event> events;
    for (int k = 0; k < 8; ++k) {
        events.push_back({0.4 + 0.37 * k, 0.1, 0, 0.9f, Voice::Kick});
        events.push_back({0.55 + 0.37 * k, 0.2, 72 + k, 0.7f, Voice::Lead});
    }
    const auto pcm = renderSong(soloSong(events, 4.0), {false, kSongLoudness, true});
    const auto path = std::filesystem::temp_directory_path() / "veloxa-onset-test.mp3";
    const auto bytes = encodeMp3(pcm, kSongMp3);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const auto decoded = decodeFile(path.string());
    std::filesystem::remove(path);
    ASSERT_EQ(decoded.l.size(), pcm.l.size()) << "decoder does not give back the rendered length";
    EXPECT_EQ(bestLag(pcm.l, decoded.l, 1200), 0);
    // The first kick rises where it was rendered, not an encoder delay later.
    const long want = firstSound(pcm, 0.05f);
    const long heard = firstSound(decoded, 0.05f);
    ASSERT_NEAR(double(want), double(dsp::toSample(0.4)), 0.005 * 44100);
    EXPECT_GE(heard, want - 44);
    EXPECT_LE(heard, want + 44);
}

} // namespace
} // namespace foundry
