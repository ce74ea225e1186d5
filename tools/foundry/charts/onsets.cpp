#include "charts/onsets.hpp"

#include <algorithm>
#include <cmath>

namespace foundry {
namespace {

constexpr int kHoldMaxMs = 1050;

// How loud each voice sounds in our mixes, relative to the kick.
double voiceWeight(Voice v) {
    switch (v) {
    case Voice::Kick:
        return 1.0;
    case Voice::Snare:
        return 0.95;
    case Voice::Clap:
        return 0.85;
    case Voice::Crash:
        return 0.9;
    case Voice::Lead:
        return 0.85;
    case Voice::Tom:
        return 0.6;
    case Voice::Counter:
        return 0.6;
    case Voice::Piano:
        return 0.6;
    case Voice::Chord:
        return 0.55;
    case Voice::Bass:
        return 0.55;
    case Voice::Pluck:
        return 0.5;
    case Voice::Pad:
        return 0.45;
    case Voice::HatOpen:
        return 0.4;
    case Voice::Arp:
        return 0.35;
    case Voice::Ride:
        return 0.3;
    case Voice::HatClosed:
        return 0.25;
    case Voice::Fx:
        return 0.2;
    }
    return 0.2;
}

bool isSustained(Voice v) {
    return v == Voice::Pad || v == Voice::Chord || v == Voice::Lead || v == Voice::Counter ||
           v == Voice::Piano;
}

bool isMelodic(Voice v) {
    return v == Voice::Lead || v == Voice::Counter || v == Voice::Piano;
}

// Downbeats and beats are heard as stronger than off-beat sixteenths.
double metricBonus(const Score& s, double t) {
    const double beat = (t - s.beatOff) * s.bpm / 60.0;
    const auto near = [](double x) { return std::abs(x - std::round(x)) < 0.03; };
    if (near(beat)) {
        return static_cast<long long>(std::llround(beat)) % 4 == 0 ? 0.35 : 0.25;
    }
    if (near(beat * 2)) {
        return 0.12;
    }
    return near(beat * 4) ? 0.04 : 0.0;
}

float energyAt(const Score& s, double t) {
    for (const Section& sec : s.sections) {
        if (t >= sec.t0 && t < sec.t1) {
            return sec.energy;
        }
    }
    return 0.5;
}

// Every moment of the score, with its strength and what starts there.
std::vector<Onset> allOnsets(const Score& score) {
    std::vector<Onset> out;
    double loudest = 0;
    double total = 0;
    const auto close = [&] {
        if (!out.empty()) {
            out.back().strength = loudest + 0.25 * (total - loudest);
        }
    };
    for (const Event& e : score.events) {
        const int ms = static_cast<int>(std::lround(e.t * 1000.0));
        if (out.empty() || out.back().ms != ms) {
            close();
            out.push_back(Onset{.ms = ms});
            loudest = 0;
            total = 0;
        }
        Onset& o = out.back();
        const double loud = voiceWeight(e.voice) * std::clamp<double>(e.vel, 0.2, 1.0);
        if (loud > loudest) {
            loudest = loud;
            o.sound = static_cast<int>(e.voice) * 128 + e.midi;
        }
        total += loud;
        if (isSustained(e.voice)) {
            const int len = static_cast<int>(e.dur * 1000.0);
            o.sustainMs = std::max(o.sustainMs, len);
            if (len <= kHoldMaxMs) {
                o.noteMs = std::max(o.noteMs, len);
            }
        }
        if (isMelodic(e.voice)) {
            o.pitch = std::max(o.pitch, e.midi);
        }
    }
    close();
    return out;
}

void markWeak(std::vector<Onset>& onsets) {
    std::size_t lo = 0;
    std::size_t hi = 0;
    std::vector<double> around;
    for (Onset& o : onsets) {
        while (onsets[lo].ms < o.ms - kWeakWindowMs) {
            ++lo;
        }
        while (hi < onsets.size() && onsets[hi].ms <= o.ms + kWeakWindowMs) {
            ++hi;
        }
        around.clear();
        for (std::size_t k = lo; k < hi; ++k) {
            around.push_back(onsets[k].strength);
        }
        const auto mid = around.begin() + static_cast<long>(around.size() / 2);
        std::nth_element(around.begin(), mid, around.end());
        const double strongest = *std::max_element(around.begin(), around.end());
        o.weak = o.strength <= *mid && o.strength < 0.5 * strongest;
        o.faint = o.strength < kFaintShare * strongest;
    }
}

// Onsets in a run: audible ones a playable sixteenth from the audible one before or after.
void markRuns(std::vector<Onset>& onsets, double bpm) {
    const double sixteenthMs = kSixteenthBeats * 60000.0 / bpm;
    Onset* last = nullptr;
    for (Onset& o : onsets) {
        if (o.faint) {
            continue;
        }
        if (last != nullptr) {
            const int gap = o.ms - last->ms;
            if (gap >= kFastestStepMs && gap < sixteenthMs) {
                last->run = true;
                o.run = true;
            }
        }
        last = &o;
    }
}

} // namespace

std::vector<Onset> collectOnsets(const Score& score, int firstMs, int lastMs) {
    std::vector<Onset> all = allOnsets(score);
    markWeak(all);
    markRuns(all, score.bpm);
    std::vector<Onset> out;
    for (Onset& o : all) {
        if (o.ms < firstMs || o.ms > lastMs) {
            continue;
        }
        const double t = o.ms / 1000.0;
        o.energy = energyAt(score, t);
        o.salience = (o.strength + metricBonus(score, t)) * (0.7 + 0.3 * o.energy);
        out.push_back(o);
    }
    return out;
}

} // namespace foundry
