// The song forms: section orders with each section's share of the song and its energy.
#pragma once

#include "score/score.hpp"

#include <vector>

namespace foundry {

struct FormStep {
    SectionKind kind;
    int phrases; // four-bar phrases at the form's own scale
    float energy;
    bool switchFeel = false; // the genre's tempo-feel switch (half or double time) goes here
    bool stop = false;       // a false ending: the music stops dead before the last bar
};

// Every form opens with an intro, closes with an outro and holds a verse, a break and at
// least one chorus or drop.
const std::vector<std::vector<FormStep>>& songForms();

} // namespace foundry
