#include "music/compose.hpp"

#include "music/parts.hpp"
#include "music/song.hpp"

#include <algorithm>
#include <tuple>

namespace foundry {

namespace {

void finish(Score& s) {
    auto key = [](const Event& e) { return std::tuple(e.t, int(e.voice), e.midi); };
    std::sort(s.events.begin(), s.events.end(),
              [&](const Event& x, const Event& y) { return key(x) < key(y); });
    // Two parts may put the same note on the same instrument at once: sound it once.
    s.events.erase(std::unique(s.events.begin(), s.events.end(),
                               [&](const Event& x, const Event& y) { return key(x) == key(y); }),
                   s.events.end());
}

// A false ending: everything stops after the downbeat of the part's last bar, a crash and a
// kick mark the stop, and the song comes back on the next bar line.
void stopDead(const Arrangement& a, std::vector<Event>& events) {
    for (const Part& p : a.parts) {
        if (!p.falseEnd) {
            continue;
        }
        const int last = p.firstBar + p.bars - 1;
        const double stop = a.grid.at(last, 2), back = a.grid.at(last + 1, 0);
        std::erase_if(events, [&](const Event& e) { return e.t >= stop && e.t < back; });
        for (Event& e : events) {
            if (e.t < stop && e.t + e.dur > stop) {
                e.dur = stop - e.t;
            }
        }
        addNote(events, a.grid, last, 0, 8, 0, 0.9f, Voice::Crash);
        addNote(events, a.grid, last, 0, 1, 0, 1.0f, Voice::Kick);
    }
}

Score scoreOf(const Arrangement& a) {
    Score s;
    s.id = a.id;
    s.bpm = a.style.bpm;
    s.beatOff = a.grid.beatOff;
    s.dur = a.dur;
    for (const Part& p : a.parts) {
        Section sec;
        sec.kind = p.kind;
        sec.energy = p.energy;
        sec.t0 = s.sections.empty() ? 0.0 : a.grid.at(p.firstBar, 0);
        sec.t1 = &p == &a.parts.back() ? a.dur : a.grid.at(p.firstBar + p.bars, 0);
        s.sections.push_back(sec);
    }
    return s;
}

} // namespace

Song composeSong(const SongPlan& plan) {
    Song song{arrange(plan.id, styleFor(plan)), {}};
    song.score = scoreOf(song.arrangement);
    auto& ev = song.score.events;
    writeDrums(song.arrangement, ev);
    writeBass(song.arrangement, ev);
    writeMelodies(song.arrangement, ev);
    writeHarmony(song.arrangement, ev);
    writeEffects(song.arrangement, ev);
    stopDead(song.arrangement, ev);
    finish(song.score);
    return song;
}

Score compose(const SongPlan& plan) {
    return composeSong(plan).score;
}

const std::vector<LoopPlan>& resultLoops() {
    static const std::vector<LoopPlan> loops = {
        {"milthm", 47.0, 16, 4}, {"skeai", 44.4, 16, 9}, {"phigros", 27.5, 8, 2}};
    return loops;
}

Song composeLoop(const LoopPlan& loop) {
    Style style;
    style.genre = Genre::Piano;
    style.bpm = loop.bars * 4 * 60.0 / loop.seconds;
    style.key = {loop.tonic, false};
    static const std::vector<std::string> loops = {"I V vi IV", "IV V iii vi", "vi IV I V"};
    style.chorus = loops[std::size_t(loop.bars % 3)];
    Song song{arrangeLoop(loop.name, style, loop.bars), {}};
    song.score = scoreOf(song.arrangement);
    writeMelodies(song.arrangement, song.score.events);
    writeHarmony(song.arrangement, song.score.events);
    finish(song.score);
    return song;
}

} // namespace foundry
