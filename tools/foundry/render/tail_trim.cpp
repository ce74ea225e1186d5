#include "render/tail_trim.hpp"

#include "dsp/rate.hpp"

#include <algorithm>
#include <cmath>

namespace foundry {

std::size_t musicEnd(const dsp::Stereo& pcm) {
    for (std::size_t i = pcm.l.size(); i > 0; --i) {
        if (std::fabs(pcm.l[i - 1]) >= kTailLevel || std::fabs(pcm.r[i - 1]) >= kTailLevel) {
            return i;
        }
    }
    return 0;
}

void trimTail(dsp::Stereo& pcm, Score& score) {
    double lastEnd = 0;
    for (const Event& e : score.events) {
        lastEnd = std::max(lastEnd, e.t + e.dur);
    }
    // The charts keep their notes 0.08 s clear of the end; the events keep a margin beyond that.
    const std::size_t floor = std::size_t(dsp::toSample(lastEnd + 0.5));
    const std::size_t wanted = musicEnd(pcm) + std::size_t(dsp::toSample(kTailAfterMusic));
    const std::size_t n = std::min(pcm.l.size(), std::max(floor, wanted));
    if (n < wanted) {
        // The room still rings at the end of the render: let it fade rather than stop.
        const std::size_t fade = std::min(n, std::size_t(dsp::toSample(kTailAfterMusic)));
        for (std::size_t i = 0; i < fade; ++i) {
            const float g = float(i) / float(fade);
            pcm.l[n - 1 - i] *= g;
            pcm.r[n - 1 - i] *= g;
        }
    }
    pcm.l.resize(n);
    pcm.r.resize(n);
    fitScoreLength(score, n);
}

void fitScoreLength(Score& score, std::size_t samples) {
    score.dur = double(samples) / dsp::kRate;
    if (!score.sections.empty()) {
        score.sections.back().t1 = score.dur;
    }
}

} // namespace foundry
