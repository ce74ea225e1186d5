// The part writers: each adds its instrument's events for the whole arrangement.
#pragma once

#include "music/arrangement.hpp"

#include <vector>

namespace foundry {

void writeDrums(const Arrangement& a, std::vector<Event>& out);
void writeBass(const Arrangement& a, std::vector<Event>& out);
void writeMelodies(const Arrangement& a, std::vector<Event>& out); // lead and counter-melody
void writeHarmony(const Arrangement& a, std::vector<Event>& out);  // pads, chords, arps, piano
void writeEffects(const Arrangement& a, std::vector<Event>& out);  // risers and impacts

} // namespace foundry
