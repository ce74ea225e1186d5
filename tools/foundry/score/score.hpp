// The composed form of one song: what the music really sounds, event by event.
// The renderer turns it into audio; the charter picks chart notes from the same events,
// so every note of a chart lands on something the player hears.
#pragma once

#include <string>
#include <vector>

namespace foundry {

enum class Voice {
    Kick,
    Snare,
    Clap,
    HatClosed,
    HatOpen,
    Ride,
    Crash,
    Tom,
    Bass,
    Lead,
    Counter,
    Arp,
    Pluck,
    Piano,
    Pad,
    Chord,
    Fx,
};

// One sounded event. t is the exact onset in seconds of the rendered file (sample 0 = 0 s);
// dur is the sounding length (a held pad or long lead note is what a chart may turn into a hold).
struct Event {
    double t = 0;
    double dur = 0;
    int midi = 0; // pitch for tonal voices, 0 for drums
    float vel = 1;
    Voice voice = Voice::Kick;
};

enum class SectionKind { Intro, Verse, Build, Chorus, Drop, Break, Outro };

struct Section {
    double t0 = 0; // seconds, inclusive
    double t1 = 0; // seconds, exclusive
    SectionKind kind = SectionKind::Intro;
    float energy = 0.5f; // 0 (sparse) .. 1 (densest)
};

struct Score {
    std::string id;
    double bpm = 120;
    double beatOff = 0;            // seconds of beat 0 in the file
    double dur = 0;                // length of the rendered file in seconds
    std::vector<Section> sections; // in time order, covering [0, dur)
    std::vector<Event> events;     // sorted by t, then voice
};

} // namespace foundry
