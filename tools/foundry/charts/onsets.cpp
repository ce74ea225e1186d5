#include "charts/onsets.hpp"

#include <algorithm>
#include <cmath>

namespace foundry {
namespace {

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

} // namespace

std::vector<Onset> collectOnsets(const Score& score, int firstMs, int lastMs) {
    std::vector<Onset> out;
    double best = 0;
    int voices = 0;
    for (const Event& e : score.events) {
        const int ms = static_cast<int>(std::lround(e.t * 1000.0));
        if (ms < firstMs || ms > lastMs) {
            continue;
        }
        if (out.empty() || out.back().ms != ms) {
            if (!out.empty()) {
                out.back().salience = best + 0.08 * (voices - 1);
            }
            out.push_back(Onset{.ms = ms});
            best = 0;
            voices = 0;
        }
        Onset& o = out.back();
        best = std::max(best, voiceWeight(e.voice) * std::clamp<double>(e.vel, 0.2, 1.0));
        ++voices;
        if (isSustained(e.voice)) {
            o.sustainMs = std::max(o.sustainMs, static_cast<int>(e.dur * 1000.0));
        }
        if (isMelodic(e.voice)) {
            o.pitch = std::max(o.pitch, e.midi);
        }
    }
    if (!out.empty()) {
        out.back().salience = best + 0.08 * (voices - 1);
    }
    for (Onset& o : out) {
        const double t = o.ms / 1000.0;
        o.energy = energyAt(score, t);
        o.salience = (o.salience + metricBonus(score, t)) * (0.7 + 0.3 * o.energy);
    }
    return out;
}

} // namespace foundry
