// Integrated loudness in LUFS, measured the broadcast way: K-weighting, 400 ms blocks with
// 75 % overlap, an absolute gate at -70 LUFS and a relative gate 10 LU below the mean.
#pragma once

#include <vector>

namespace foundry::dsp {

double integratedLoudness(const std::vector<float>& l, const std::vector<float>& r, int rate);

} // namespace foundry::dsp
