// The rules every shipped chart keeps, checked note by note.
#pragma once

#include "charts/charter.hpp"
#include "mini_json.hpp"

#include <string>
#include <vector>

namespace foundry::test {

struct ChartStats {
    int entries = 0;
    int holds = 0;
    int maxChord = 0; // most notes sharing one time
};

ChartStats chartStats(const std::vector<ChartNote>& notes);

// Every broken rule as a readable line; empty when the chart is sound. jackMs is the smallest
// allowed gap between the end of a lane's note (its head for a tap) and the lane's next head.
std::vector<std::string> chartFaults(const std::vector<ChartNote>& notes, double dur, int jackMs);

// A JSON note list as chart notes; malformed notes and number forms (more than three
// decimals, trailing zeros, exponents, fractional lanes) are reported in `faults`.
std::vector<ChartNote> notesFromJson(const Json& list, std::vector<std::string>& faults);

// Whether a number is written plainly with at most `decimals` decimals and no trailing zero.
bool plainNumber(const std::string& text, int decimals);

} // namespace foundry::test
