#include "music/arrangement.hpp"

#include "dsp/rate.hpp"
#include "music/rng.hpp"

#include <algorithm>
#include <cmath>

namespace foundry {

namespace {

using K = SectionKind;

struct FormStep {
    K kind;
    int phrases; // four-bar phrases at the template's own scale
    float energy;
};

std::vector<FormStep> formOf(Genre g) {
    switch (g) {
    case Genre::Chiptune:
        return {{K::Intro, 1, 0.35f}, {K::Verse, 3, 0.55f}, {K::Chorus, 3, 0.85f},
                {K::Verse, 2, 0.6f},  {K::Build, 1, 0.7f},  {K::Chorus, 3, 0.9f},
                {K::Break, 2, 0.3f},  {K::Chorus, 3, 1.0f}, {K::Outro, 1, 0.35f}};
    case Genre::Piano:
        return {{K::Intro, 1, 0.25f},  {K::Verse, 3, 0.45f}, {K::Chorus, 3, 0.8f},
                {K::Break, 2, 0.3f},   {K::Verse, 2, 0.55f}, {K::Build, 1, 0.7f},
                {K::Chorus, 3, 0.95f}, {K::Outro, 1, 0.3f}};
    case Genre::Breakcore:
        return {{K::Intro, 2, 0.35f}, {K::Verse, 3, 0.6f}, {K::Build, 1, 0.75f},
                {K::Drop, 4, 0.95f},  {K::Break, 3, 0.3f}, {K::Build, 1, 0.8f},
                {K::Drop, 5, 1.0f},   {K::Outro, 2, 0.35f}};
    default:
        return {{K::Intro, 2, 0.3f}, {K::Verse, 4, 0.5f},  {K::Build, 2, 0.7f},
                {K::Drop, 4, 0.95f}, {K::Break, 2, 0.25f}, {K::Build, 2, 0.75f},
                {K::Drop, 4, 1.0f},  {K::Outro, 2, 0.35f}};
    }
}

// Shares `total` phrases among the form's steps in proportion, each getting at least one.
std::vector<int> scalePhrases(const std::vector<FormStep>& form, int total) {
    int sum = 0;
    for (const auto& f : form) {
        sum += f.phrases;
    }
    std::vector<int> out;
    std::vector<std::pair<double, std::size_t>> rest;
    int used = 0;
    for (std::size_t i = 0; i < form.size(); ++i) {
        const double exact = double(form[i].phrases) * total / sum;
        const int whole = std::max(1, int(exact));
        out.push_back(whole);
        used += whole;
        rest.push_back({exact - whole, i});
    }
    std::sort(rest.begin(), rest.end(), [](auto a, auto b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    for (std::size_t i = 0; used < total && i < rest.size(); ++i, ++used) {
        ++out[rest[i].second];
    }
    return out;
}

bool usesSevenths(Genre g) {
    return g == Genre::FutureBass || g == Genre::Piano || g == Genre::Synthwave ||
           g == Genre::House;
}

void layOut(Arrangement& a, const std::vector<int>& phrases, const std::vector<FormStep>& form) {
    std::vector<int> seen(8, 0);
    int bar = 0;
    for (std::size_t i = 0; i < form.size(); ++i) {
        Part p;
        p.kind = form[i].kind;
        p.firstBar = bar;
        p.bars = 4 * phrases[i];
        p.energy = form[i].energy;
        p.order = seen[int(p.kind)]++;
        a.parts.push_back(p);
        bar += p.bars;
    }
    a.bars = bar;
    // Fast songs change chord every two bars so the harmony does not rush.
    const int barsPerChord = a.style.bpm >= 185 ? 2 : 1;
    const bool rich = usesSevenths(a.style.genre);
    const auto chorus = progression(a.style.key, a.style.progression, rich);
    const auto verse = progression(a.style.key, a.style.progression + 1, rich);
    for (const Part& p : a.parts) {
        const auto& prog = isPeak(p.kind) || p.kind == K::Break ? chorus : verse;
        for (int b = 0; b < p.bars; ++b) {
            a.chords.push_back(prog[std::size_t(b / barsPerChord) % prog.size()]);
        }
    }
}

} // namespace

bool isPeak(SectionKind k) {
    return k == K::Chorus || k == K::Drop;
}

Arrangement arrange(const std::string& id, const Style& style) {
    Arrangement a;
    a.id = id;
    a.style = style;
    Rng r = rngFor(id, "lead-in");
    a.grid.bpm = style.bpm;
    a.grid.beatOff = 0.3 + 0.01 * below(r, 31);
    a.grid.sixteenths = style.bpm < 250;
    const auto form = formOf(style.genre);
    const int phrases =
        std::max(int(form.size()), int(std::lround(style.length / (4 * a.grid.bar()))));
    layOut(a, scalePhrases(form, phrases), form);
    // Songbook genres often lift the last chorus a step up for the finish.
    const bool lifts = style.genre == Genre::Chiptune || style.genre == Genre::Piano ||
                       style.genre == Genre::FutureBass || style.genre == Genre::Hardcore ||
                       style.genre == Genre::Trance;
    if (lifts && chance(r, 0.6)) {
        for (const Part& p : a.parts) {
            if (isPeak(p.kind)) {
                a.liftFrom = p.firstBar;
            }
        }
        a.lift = chance(r, 0.5) ? 1 : 2;
    }
    const double tail = 3.0;
    a.dur = double(dsp::toSample(a.grid.beatOff + a.bars * a.grid.bar() + tail)) / dsp::kRate;
    return a;
}

Arrangement arrangeLoop(const std::string& id, const Style& style, int bars) {
    Arrangement a;
    a.id = id;
    a.style = style;
    a.grid.bpm = style.bpm;
    // A loop is one long breakdown: held chords, broken piano and a slow melody.
    layOut(a, {bars / 4}, {{K::Break, bars / 4, 0.35f}});
    a.dur = double(dsp::toSample(a.bars * a.grid.bar())) / dsp::kRate;
    return a;
}

Key keyAt(const Arrangement& a, int bar) {
    Key k = a.style.key;
    if (a.lift && bar >= a.liftFrom) {
        k.tonic = (k.tonic + a.lift) % 12;
    }
    return k;
}

void addNote(std::vector<Event>& out, const Grid& g, int bar, double sixteenth,
             double lenSixteenths, int midi, float vel, Voice v) {
    Event e;
    e.t = g.at(bar, sixteenth);
    e.dur = g.length(lenSixteenths);
    e.midi = midi;
    e.vel = vel;
    e.voice = v;
    out.push_back(e);
}

} // namespace foundry
