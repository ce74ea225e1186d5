// The level of a stretch of a test signal, for checks of what a filter did to it.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace foundry::test {

// Mean power of v[from, to), dB.
inline double rmsDb(const std::vector<float>& v, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        sum += double(v[i]) * v[i];
    }
    return 10 * std::log10(sum / double(to - from));
}

} // namespace foundry::test
