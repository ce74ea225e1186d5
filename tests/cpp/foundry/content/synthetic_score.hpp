// A small made-up song for testing the charter without the composer: drums, bass, a lead
// melody, pads and arpeggios over sections of rising and falling energy.
#pragma once

#include "score/score.hpp"

namespace foundry::test {

Score syntheticScore(double bpm, double seconds, unsigned seed);

} // namespace foundry::test
