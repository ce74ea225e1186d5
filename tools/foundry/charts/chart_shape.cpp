#include "charts/chart_shape.hpp"

#include "charts/onsets.hpp"

namespace foundry {
namespace {

// Spacing per difficulty: easy may take an eighth note below 200 bpm, expert may run
// sixteenths at speed.
constexpr std::array<int, 4> kMinStep{150, 130, 75, kFastestStepMs};
constexpr std::array<int, 4> kMaxChord{2, 3, 4, 4};
constexpr std::array<double, 4> kChordShare{0.08, 0.12, 0.16, 0.2};
constexpr int kExpertJackMs = 110;
// Hard and expert get their difficulty from note rate, with chords on accents: few notes per
// moment, few quads and none next to another.
constexpr std::array<double, 4> kPerMoment{4.0, 4.0, 1.4, 1.6};
constexpr std::array<double, 4> kQuadShare{0.0, 0.0, 0.04, 0.04};

struct PackRow {
    Range level, entries, holds;
};

constexpr std::array<std::array<PackRow, 4>, 3> kRows{{
    {{{{2, 4}, {155, 293}, {10, 10}},
      {{6, 8}, {272, 505}, {15, 15}},
      {{10, 12}, {476, 958}, {12, 18}},
      {{15, 15}, {740, 740}, {0, 0}}}},
    {{{{1, 4}, {171, 306}, {9, 14}},
      {{5, 8}, {301, 510}, {14, 20}},
      {{9, 12}, {561, 944}, {15, 30}},
      {{13, 16}, {896, 1206}, {0, 26}}}},
    {{{{2, 3}, {96, 229}, {8, 12}},
      {{7, 8}, {177, 434}, {12, 18}},
      {{9, 11}, {272, 751}, {8, 24}},
      {{11, 15}, {359, 951}, {18, 20}}}},
}};

std::array<std::array<DiffShape, 4>, 3> buildShapes() {
    std::array<std::array<DiffShape, 4>, 3> shapes{};
    for (int p = 0; p < 3; ++p) {
        for (int d = 0; d < 4; ++d) {
            const PackRow& row = kRows[p][d];
            const bool expert = d == 3;
            shapes[p][d] = DiffShape{row.level,
                                     row.entries,
                                     row.holds,
                                     kMaxChord[d],
                                     kMinStep[d],
                                     expert,
                                     expert ? kExpertJackMs : kJackGapMs,
                                     kChordShare[d],
                                     kPerMoment[d],
                                     kQuadShare[d]};
        }
    }
    return shapes;
}

} // namespace

const DiffShape& diffShape(int pack, int diff) {
    static const auto shapes = buildShapes();
    return shapes[pack][diff];
}

} // namespace foundry
