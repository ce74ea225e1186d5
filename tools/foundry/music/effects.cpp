// Risers over every build-up and an impact where each chorus or drop lands.
#include "music/parts.hpp"

namespace foundry {

void writeEffects(const Arrangement& a, std::vector<Event>& out) {
    for (const Part& p : a.parts) {
        if (p.kind == SectionKind::Build) {
            addNote(out, a.grid, p.firstBar, 0, p.bars * 16 - 0.25, 0, 0.8f, Voice::Fx);
        }
        if (isPeak(p.kind) && p.firstBar > 0) {
            addNote(out, a.grid, p.firstBar, 0, 16, 1, 0.9f, Voice::Fx);
        }
    }
}

} // namespace foundry
