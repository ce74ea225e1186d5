// Per-song aims for a chart's size or level. The level itself is always computed from the
// chart; an aim only steers how many notes the charter picks until the computed level agrees.
#pragma once

#include <string_view>

namespace foundry {

struct ChartAim {
    int level = 0;   // 0: no level aim
    int entries = 0; // 0: no fixed size
    int holds = -1;  // -1: no fixed hold count
};

ChartAim chartAim(std::string_view songId, int diff);

} // namespace foundry
