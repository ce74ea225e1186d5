#include "synthetic_score.hpp"

#include <algorithm>
#include <array>

namespace foundry::test {
namespace {

struct Lcg {
    unsigned state;
    unsigned next() { return state = state * 1103515245u + 12345u, state >> 16; }
};

} // namespace

Score syntheticScore(double bpm, double seconds, unsigned seed) {
    Score s;
    s.id = "synthetic";
    s.bpm = bpm;
    s.beatOff = 0.4;
    s.dur = seconds;
    const double beat = 60.0 / bpm;
    const double bar = 4 * beat;
    const int bars = static_cast<int>((seconds - s.beatOff - 1.0) / bar);
    static constexpr std::array<SectionKind, 7> kForm{
        SectionKind::Intro, SectionKind::Verse,  SectionKind::Build, SectionKind::Chorus,
        SectionKind::Break, SectionKind::Chorus, SectionKind::Outro};
    static constexpr std::array<float, 7> kEnergy{0.3f, 0.5f, 0.7f, 0.9f, 0.3f, 1.0f, 0.4f};
    for (int k = 0; k < 7; ++k) {
        s.sections.push_back(Section{k == 0 ? 0 : s.beatOff + bars * bar * k / 7,
                                     k == 6 ? seconds : s.beatOff + bars * bar * (k + 1) / 7,
                                     kForm[k], kEnergy[k]});
    }
    Lcg rng{seed};
    int pitch = 72;
    const auto add = [&](double t, double dur, int midi, Voice v) {
        s.events.push_back(Event{t, dur, midi, 0.8f, v});
    };
    for (int b = 0; b < bars; ++b) {
        const double t0 = s.beatOff + b * bar;
        const int section = std::min(6, b * 7 / bars);
        const bool busy = kEnergy[section] >= 0.7f;
        add(t0, bar * 0.95, 60, Voice::Pad);
        for (int q = 0; q < 16; ++q) {
            const double t = t0 + q * beat / 4;
            if (q % 4 == 0) {
                add(t, 0.2, 0, Voice::Kick);
            }
            if (q % 8 == 4) {
                add(t, 0.2, 0, Voice::Snare);
            }
            if (q % 2 == 0 || busy) {
                add(t, 0.05, 0, Voice::HatClosed);
            }
            if (q % 2 == 0) {
                add(t, beat / 2, 40, Voice::Bass);
            }
            if (busy && q % 2 == 1) {
                add(t, beat / 4, 76 + q % 5, Voice::Arp);
            }
            if (q % 2 == 0 && rng.next() % 3 != 0) {
                pitch = std::clamp(pitch + static_cast<int>(rng.next() % 7) - 3, 60, 84);
                const double len = (q % 8 == 0) ? beat * 1.5 : beat / 2;
                add(t, len, pitch, Voice::Lead);
            }
        }
    }
    std::stable_sort(s.events.begin(), s.events.end(), [](const Event& a, const Event& b) {
        return a.t != b.t ? a.t < b.t : a.voice < b.voice;
    });
    return s;
}

} // namespace foundry::test
