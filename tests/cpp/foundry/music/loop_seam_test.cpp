// The result loops flow from their end into their start with no click or gap.
#include "gen_dir.hpp"
#include "music/song.hpp"
#include "render/mixdown.hpp"
#include "report/sound_figures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace foundry {
namespace {

// The 99.9th percentile of |f(i)| over the file, for a measure f of the signal at sample i.
template <class F> float p999(std::size_t n, F f) {
    std::vector<float> v;
    for (std::size_t i = 1; i + 1 < n; ++i) {
        v.push_back(std::fabs(f(i)));
    }
    std::nth_element(v.begin(), v.begin() + long(v.size() * 999 / 1000), v.end());
    return v[v.size() * 999 / 1000];
}

// The seam's sample step and its curvature against those inside the file: a click, or a codec
// edge bending the samples on either side of the seam, stands far out.
void expectSmoothSeam(const dsp::Stereo& x, const std::string& name) {
    ASSERT_GT(x.l.size(), 1000u) << name;
    for (const auto* ch : {&x.l, &x.r}) {
        const std::size_t n = ch->size();
        const auto at = [&](long i) { return (*ch)[std::size_t((i + long(n)) % long(n))]; };
        const auto step = [&](long i) { return at(i) - at(i - 1); };
        const auto bend = [&](long i) { return at(i + 1) - 2 * at(i) + at(i - 1); };
        const float seam = std::fabs(step(0));
        EXPECT_LE(seam, p999(n, [&](std::size_t i) { return step(long(i)); }))
            << name << ": the seam jumps " << seam;
        const float usualBend = p999(n, [&](std::size_t i) { return bend(long(i)); });
        for (long i = -3; i <= 3; ++i) {
            EXPECT_LE(std::fabs(bend(i)), usualBend) << name << ": sample " << i << " of the seam";
        }
    }
    // The start carries what rang on at the end (reverb tails), not silence.
    float head = 0;
    for (std::size_t i = 0; i < 64; ++i) {
        head = std::max(head, std::fabs(x.l[i]));
    }
    EXPECT_GT(head, 1e-4f) << name << ": the loop starts from silence";
}

TEST(LoopSeam, RenderedLoopsWrapTheirTails) {
    for (const LoopPlan& loop : resultLoops()) {
        expectSmoothSeam(renderSong(composeLoop(loop), {true, kLoopLoudness, true}), loop.name);
    }
}

TEST(LoopSeam, DecodedLoopFilesAreSeamless) {
    for (const LoopPlan& loop : resultLoops()) {
        const auto pcm = decodeFile(test::genDir() + "/end/" + loop.name + ".mp3");
        expectSmoothSeam(pcm, loop.name + ".mp3");
    }
}

} // namespace
} // namespace foundry
