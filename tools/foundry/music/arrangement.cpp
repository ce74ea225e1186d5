#include "music/arrangement.hpp"

#include "dsp/rate.hpp"
#include "music/forms.hpp"
#include "music/rng.hpp"

#include <algorithm>
#include <cmath>

namespace foundry {

namespace {

using K = SectionKind;

constexpr double kLongestIntro = 8.0; // seconds

// The song's form, each section a phrase longer or shorter than the form's own where the
// song's dice say so.
std::vector<FormStep> formFor(const std::string& id, const Style& style) {
    Rng r = rngFor(id, "form");
    std::vector<FormStep> form = songForms()[std::size_t(style.form)];
    for (FormStep& f : form) {
        f.phrases = std::max(1, f.phrases + below(r, 3) - 1);
    }
    return form;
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

// A listener wants the music under way within 8 s or one phrase, whichever is longer: a longer
// intro gives its extra phrases to the section after it.
std::vector<int> shortIntro(std::vector<int> phrases, const std::vector<FormStep>& form,
                            double phraseSeconds) {
    const int most = std::max(1, int(kLongestIntro / phraseSeconds));
    if (phrases.size() > 1 && form.front().kind == K::Intro && phrases.front() > most) {
        phrases[1] += phrases.front() - most;
        phrases.front() = most;
    }
    return phrases;
}

// The chord loop each section plays: peaks and breaks the chorus's, builds their own
// climbing loop, the rest the verse's.
const std::string& loopFor(const Style& style, SectionKind k) {
    return isPeak(k) || k == K::Break ? style.chorus : k == K::Build ? style.build : style.verse;
}

void layOut(Arrangement& a, const std::vector<int>& phrases, const std::vector<FormStep>& form) {
    const GenreTraits& t = traitsOf(a.style.genre);
    std::vector<int> seen(8, 0);
    int bar = 0;
    for (std::size_t i = 0; i < form.size(); ++i) {
        Part p;
        p.kind = form[i].kind;
        p.firstBar = bar;
        p.bars = 4 * phrases[i];
        p.energy = form[i].energy;
        p.order = seen[int(p.kind)]++;
        p.feel = form[i].switchFeel ? t.switchFeel : Feel::Straight;
        p.falseEnd = form[i].stop;
        a.parts.push_back(p);
        bar += p.bars;
    }
    a.bars = bar;
    // Fast songs change chord every two bars so the harmony does not rush.
    const int barsPerChord = a.style.bpm >= 185 ? 2 : 1;
    for (std::size_t i = 0; i < a.parts.size(); ++i) {
        const Part& p = a.parts[i];
        const auto loop = chordsOf(loopFor(a.style, p.kind), t.sevenths);
        for (int b = 0; b < p.bars; ++b) {
            a.chords.push_back(loop[std::size_t(b / barsPerChord) % loop.size()]);
        }
        // Songbook genres turn a verse or break round on the dominant into a chorus.
        const bool intoPeak = i + 1 < a.parts.size() && isPeak(a.parts[i + 1].kind);
        if (t.turnarounds && intoPeak && (p.kind == K::Verse || p.kind == K::Break)) {
            a.chords.back() = turnaround(t.sevenths);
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
    const TraitRange swing = traitsOf(style.genre).swing;
    a.grid.swing = swing.first + (swing.second - swing.first) * uniform(r);
    const auto form = formFor(id, style);
    const int phrases =
        std::max(int(form.size()), int(std::lround(style.length / (4 * a.grid.bar()))));
    layOut(a, shortIntro(scalePhrases(form, phrases), form, 4 * a.grid.bar()), form);
    // Songbook genres often lift the last chorus a step up for the finish.
    if (traitsOf(style.genre).lifts && chance(r, 0.6)) {
        for (const Part& p : a.parts) {
            if (isPeak(p.kind)) {
                a.liftFrom = p.firstBar;
            }
        }
        a.lift = chance(r, 0.5) ? 1 : 2;
    }
    // Room for the longest reverb to die away; the file is cut after the music's tail later.
    const double tail = 6.0;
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
