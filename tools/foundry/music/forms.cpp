#include "music/forms.hpp"

namespace foundry {

const std::vector<std::vector<FormStep>>& songForms() {
    using K = SectionKind;
    static const std::vector<std::vector<FormStep>> forms = {
        // 0: the club form, two drops around a breakdown.
        {{K::Intro, 2, 0.3f},
         {K::Verse, 4, 0.5f},
         {K::Build, 2, 0.7f},
         {K::Drop, 4, 0.95f},
         {K::Break, 2, 0.25f},
         {K::Build, 2, 0.75f},
         {K::Drop, 4, 1.0f},
         {K::Outro, 2, 0.35f}},
        // 1: the songbook form, verse and chorus twice, a last chorus after the break.
        {{K::Intro, 1, 0.35f},
         {K::Verse, 3, 0.55f},
         {K::Chorus, 3, 0.85f},
         {K::Verse, 2, 0.6f},
         {K::Build, 1, 0.7f},
         {K::Chorus, 3, 0.9f},
         {K::Break, 2, 0.3f},
         {K::Chorus, 3, 1.0f},
         {K::Outro, 1, 0.35f}},
        // 2: the ballad: the break comes early and the second verse grows out of it.
        {{K::Intro, 1, 0.25f},
         {K::Verse, 3, 0.45f},
         {K::Chorus, 3, 0.8f},
         {K::Break, 2, 0.3f},
         {K::Verse, 2, 0.55f},
         {K::Build, 1, 0.7f},
         {K::Chorus, 3, 0.95f},
         {K::Outro, 1, 0.3f}},
        // 3: straight in: a short build to an early drop, the verse only after it.
        {{K::Intro, 1, 0.35f},
         {K::Build, 1, 0.7f},
         {K::Drop, 3, 0.9f},
         {K::Break, 2, 0.3f},
         {K::Verse, 3, 0.55f},
         {K::Build, 2, 0.8f},
         {K::Drop, 4, 1.0f},
         {K::Outro, 2, 0.35f}},
        // 4: three drops, the last after a late breakdown.
        {{K::Intro, 1, 0.3f},
         {K::Verse, 2, 0.5f},
         {K::Build, 1, 0.7f},
         {K::Drop, 3, 0.9f},
         {K::Verse, 2, 0.55f},
         {K::Build, 1, 0.75f},
         {K::Drop, 3, 0.95f},
         {K::Break, 2, 0.25f},
         {K::Drop, 3, 1.0f},
         {K::Outro, 1, 0.35f}},
        // 5: long builds and long drops.
        {{K::Intro, 2, 0.35f},
         {K::Verse, 3, 0.6f},
         {K::Build, 2, 0.75f},
         {K::Drop, 5, 0.95f},
         {K::Break, 3, 0.3f},
         {K::Build, 1, 0.8f},
         {K::Drop, 5, 1.0f},
         {K::Outro, 2, 0.35f}},
        // 6: two verses back to back, then the chorus doubled at the end.
        {{K::Intro, 1, 0.3f},
         {K::Verse, 2, 0.5f},
         {K::Verse, 2, 0.6f},
         {K::Chorus, 3, 0.85f},
         {K::Break, 2, 0.3f},
         {K::Chorus, 3, 0.9f},
         {K::Chorus, 2, 1.0f},
         {K::Outro, 1, 0.35f}},
        // 7: an atmospheric opening: the break first, the verse between the drops.
        {{K::Intro, 2, 0.3f},
         {K::Break, 2, 0.3f},
         {K::Build, 1, 0.7f},
         {K::Drop, 4, 0.95f},
         {K::Verse, 3, 0.55f},
         {K::Build, 2, 0.75f},
         {K::Drop, 4, 1.0f},
         {K::Outro, 2, 0.35f}},
    };
    return forms;
}

} // namespace foundry
