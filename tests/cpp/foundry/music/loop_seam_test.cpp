// The result loops flow from their end into their start with no click or gap.
#include "decoded.hpp"
#include "music/song.hpp"
#include "render/mixdown.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace foundry {
namespace {

// The seam's sample step against the steps inside the file: a click stands far out.
void expectSmoothSeam(const dsp::Stereo& x, const std::string& name) {
    ASSERT_GT(x.l.size(), 1000u) << name;
    for (const auto* ch : {&x.l, &x.r}) {
        std::vector<float> steps;
        for (std::size_t i = 1; i < ch->size(); ++i) {
            steps.push_back(std::fabs((*ch)[i] - (*ch)[i - 1]));
        }
        std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 999 / 1000),
                         steps.end());
        const float p999 = steps[steps.size() * 999 / 1000];
        const float seam = std::fabs(ch->front() - ch->back());
        EXPECT_LE(seam, p999) << name << ": the seam jumps " << seam;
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
        const auto pcm = test::decodeMp3(test::genDir() + "/end/" + loop.name + ".mp3");
        expectSmoothSeam(pcm, loop.name + ".mp3");
    }
}

} // namespace
} // namespace foundry
