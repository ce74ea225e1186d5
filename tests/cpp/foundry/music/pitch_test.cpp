// Every pitched voice of every song's palette sounds at its note: the fundamental, measured as
// the power-weighted mean frequency of the spectrum around the note, lies within 3 cents.
// Each instrument is measured once, on the first palette that holds it.
#include "dsp/rate.hpp"
#include "music/song.hpp"
#include "plan/plan.hpp"
#include "render/palette.hpp"
#include "render/voices.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <set>
#include <tuple>

namespace foundry {
namespace {

// Power of the Hann-windowed signal at hz.
double powerAt(const std::vector<float>& x, std::size_t from, std::size_t n, double hz) {
    std::complex<double> sum = 0;
    const std::complex<double> turn = std::polar(1.0, -2 * dsp::kPi * hz / dsp::kRate);
    std::complex<double> w = 1;
    for (std::size_t i = 0; i < n; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2 * dsp::kPi * double(i) / double(n));
        sum += w * (hann * x[from + i]);
        w *= turn;
    }
    return std::norm(sum);
}

// Adds the power around the nominal hz of x[from, from + n) and its first moment in
// frequency, so the mean frequency of the fundamental is moment / weight.
void addSpectrum(const std::vector<float>& x, std::size_t from, std::size_t n, double hz,
                 double& weight, double& moment) {
    // Wide enough for the window's main lobe and the widest chorus of detuned copies (a
    // supersaw spreads 23 cents each way), far short of the next harmonic; sampled finely
    // enough that the lobe's shape, not the grid, sets the mean.
    const double half =
        std::max(hz * (std::pow(2.0, 40 / 1200.0) - 1), 3.0 * dsp::kRate / double(n));
    const double stepHz = std::min(1.0, half / 20);
    for (double f = hz - half; f <= hz + half; f += stepHz) {
        const double p = powerAt(x, from, n, f);
        weight += p;
        moment += p * f;
    }
}

struct Case {
    Voice voice;
    std::vector<int> notes;
    double seconds; // note length
};

// The instrument a palette gives a voice: voices sounding alike need measuring only once.
int instrumentOf(Voice v, const Palette& p) {
    switch (v) {
    case Voice::Lead:
        return int(p.lead);
    case Voice::Counter:
        return int(p.counter);
    case Voice::Arp:
        return int(p.arp);
    case Voice::Chord:
        return int(p.chord);
    case Voice::Bass:
        return int(p.bass);
    default:
        return 0;
    }
}

TEST(Pitch, EveryVoiceOfEveryPaletteIsWithinThreeCents) {
    const std::vector<Case> cases = {
        {Voice::Lead, {60, 74, 86, 93}, 0.8},  {Voice::Lead, {79, 91}, 0.2},
        {Voice::Counter, {55, 67}, 0.8},       {Voice::Arp, {64, 76, 88}, 0.25},
        {Voice::Pluck, {55, 67, 79, 91}, 0.5}, {Voice::Piano, {43, 60, 79, 91}, 0.8},
        {Voice::Pad, {52, 64, 76}, 1.2},       {Voice::Chord, {60, 72, 84}, 0.6},
        {Voice::Bass, {28, 36, 45}, 1.0},
    };
    std::set<std::tuple<int, int, double>> seen;
    for (const SongPlan& plan : songPlans()) {
        // A stack's detuned copies sit symmetrically around its note by construction; with more
        // than two of them their beating blurs any measure of the centre, so the song's detune
        // is set aside and the note itself is measured.
        Palette p = paletteFor(composeSong(plan).arrangement);
        p.detuneCents = 0;
        for (const Case& c : cases) {
            if (!seen.insert({int(c.voice), instrumentOf(c.voice, p), c.seconds}).second) {
                continue;
            }
            for (int midi : c.notes) {
                const double hz = 440 * std::pow(2.0, (midi - 69) / 12.0);
                // Detuned copies beat against each other whatever their start phases; the
                // mean over several sets of phases is the pitch a listener settles on.
                double weight = 0, moment = 0;
                for (std::uint32_t seed = 1; seed <= 4; ++seed) {
                    const Sound s = tonalSound({0, c.seconds, midi, 0.8f, c.voice}, p, seed * 7919);
                    // Past the attack, over the held part of the note.
                    const std::size_t from = std::size_t(0.03 * dsp::kRate);
                    const std::size_t n =
                        std::min(s.l.size() - from, std::size_t(0.6 * dsp::kRate));
                    // Both sides: a stack spreads its detuned copies across the stereo field.
                    std::vector<float> mid(s.l.size());
                    for (std::size_t i = 0; i < mid.size(); ++i) {
                        mid[i] = s.l[i] + s.r[i];
                    }
                    addSpectrum(mid, from, n, hz, weight, moment);
                }
                const double off = 1200 * std::log2(moment / weight / hz);
                EXPECT_LT(std::fabs(off), 3.0) << plan.id << " voice " << int(c.voice) << " midi "
                                               << midi << ": " << off << " cents";
            }
        }
    }
    EXPECT_GT(seen.size(), 25u) << "fewer instruments than the palettes hold";
}

} // namespace
} // namespace foundry
