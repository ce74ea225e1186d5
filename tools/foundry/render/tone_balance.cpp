#include "render/tone_balance.hpp"

#include "dsp/equaliser.hpp"

#include <algorithm>
#include <cmath>

namespace foundry {

using namespace dsp;

namespace {

constexpr double kBellHz = 2830, kBellQ = 1.41, kShelfHz = 4000, kTopHz = 5660;
constexpr double kHarshHz = 3160, kHarshQ = 1.0; // 2-5 kHz
constexpr double kBodyHz = 1000, kBodyQ = 1.0, kMostBody = 6;
constexpr double kMostDb = 18;     // no band moves further than this
constexpr float kMostWidth = 2.5f; // nor the side by more than 8 dB
constexpr double kSpare = 0.25;    // dB under the window a harsh song's presence may stay

// power with the chain's response applied, bin by bin.
std::vector<double> through(const std::vector<double>& power, const std::vector<Biquad>& chain) {
    std::vector<double> out(power);
    for (std::size_t k = 1; k < out.size(); ++k) {
        double db = 0;
        for (const Biquad& f : chain) {
            db += gainAt(f, hzOfBin(k));
        }
        out[k] *= std::pow(10.0, db / 10);
    }
    return out;
}

// dB to move a level to the nearest edge of [centre - window, centre + window] (0 inside).
double intoWindow(double level, double centre, double window) {
    return std::clamp(level, centre - window, centre + window) - level;
}

// The dB a share of the power must move by to become `aim`.
double shareMove(double share, double aim) {
    return 10 * std::log10(aim * (1 - share) / (share * (1 - aim)));
}

double percentile(std::vector<double> v, double at) {
    const auto k = v.begin() + long(at * double(v.size() - 1));
    std::nth_element(v.begin(), k, v.end());
    return *k;
}

} // namespace

bool tameHarshness(Stereo& x, const TonalProfile& heard, const ToneAims& aims) {
    if (heard.heard.size() < 2 || bandShare(heard.loudest, 2000, 5000) <= aims.harshShare) {
        return false;
    }
    // The cut the loudest frames need, found on their spectrum through the bell.
    double cut = 0;
    for (int step = 0; step < 8; ++step) {
        const double share =
            bandShare(through(heard.loudest, {peaking(kHarshHz, cut, kHarshQ)}), 2000, 5000);
        cut = std::clamp(cut + std::min(0.0, shareMove(share, aims.harshShare)), -kMostDb, 0.0);
    }
    // Full in the loudest tenth of the song, nothing under its 70th percentile of level or 6 dB
    // under that tenth, in proportion between: the quiet parts keep their presence.
    std::vector<double> db;
    for (const double p : heard.heard) {
        db.push_back(10 * std::log10(p + 1e-20));
    }
    const double full = percentile(db, 0.9), from = std::min(percentile(db, 0.7), full - 6);
    std::vector<float> gain;
    for (const double d : db) {
        gain.push_back(float(cut * std::clamp((d - from) / std::max(0.1, full - from), 0.0, 1.0)));
    }
    // Each frame at least as deep as its neighbours: the gain glides between frame middles, and
    // a loud frame must have its whole length cut.
    std::vector<float> held = gain;
    for (std::size_t f = 0; f < gain.size(); ++f) {
        for (const std::size_t g : {f - 1, f + 1}) {
            held[f] = g < gain.size() ? std::min(held[f], gain[g]) : held[f];
        }
    }
    gain = held;
    dynamicBell(x, kHarshHz, kHarshQ, gain, kSpectrumFrame);
    return true;
}

// A dull mix is opened with a shelf, which lifts its air above 8 kHz too; a bright one is
// tamed with a bell on 4-8 kHz alone, so its air stays its own.
std::vector<Biquad> ToneCorrection::chain() const {
    return {peaking(kBodyHz, bodyDb, kBodyQ), peaking(kBellHz, presenceDb, kBellQ),
            shelfDb > 0 ? highShelf(kShelfHz, shelfDb) : peaking(kTopHz, shelfDb, kBellQ)};
}

double ToneCorrection::largest() const {
    return std::max({std::fabs(bodyDb), std::fabs(presenceDb), std::fabs(shelfDb)});
}

ToneCorrection toneCorrection(const TonalProfile& heard, const ToneAims& aims) {
    ToneCorrection c;
    if (heard.heard.empty()) { // shorter than one frame: nothing to measure
        return c;
    }
    // The bands overlap a little, so the gains are found together: each step moves each by what
    // the spectrum through the equaliser still misses.
    for (int step = 0; step < 12; ++step) {
        const auto longTerm = through(heard.longTerm, c.chain());
        const double presence = bandLevel(longTerm, 2000, 4000);
        const double brilliance = bandLevel(longTerm, 4000, 8000);
        double move = intoWindow(presence, aims.presence, aims.window);
        // A lift of the presence must not make the loud moments harsh again: it stops at the
        // harshness aim, or at most kSpare under the window's edge.
        const double harsh = bandShare(through(heard.loudest, c.chain()), 2000, 5000);
        if (harsh > aims.harshShare) {
            const double lowest = aims.presence - aims.window - kSpare - presence;
            move = std::min(move, std::max(lowest, shareMove(harsh, aims.harshShare)));
        }
        c.presenceDb = std::clamp(c.presenceDb + move, -kMostDb, kMostDb);
        // Still harsh with the presence as low as it may go: the middle under it is too thin
        // (a sub bass and a bright lead with little between), so it gets body.
        const double left = bandShare(through(heard.loudest, c.chain()), 2000, 5000);
        if (left > aims.harshShare) {
            c.bodyDb =
                std::clamp(c.bodyDb - 0.5 * shareMove(left, aims.harshShare), 0.0, kMostBody);
        }
        c.shelfDb = std::clamp(c.shelfDb + intoWindow(brilliance, aims.brilliance, aims.window),
                               -kMostDb, kMostDb);
    }
    return c;
}

ToneCorrection operator+(const ToneCorrection& a, const ToneCorrection& b) {
    ToneCorrection c;
    c.bodyDb = std::clamp(a.bodyDb + b.bodyDb, 0.0, kMostBody);
    c.presenceDb = std::clamp(a.presenceDb + b.presenceDb, -kMostDb, kMostDb);
    c.shelfDb = std::clamp(a.shelfDb + b.shelfDb, -kMostDb, kMostDb);
    return c;
}

float sideGainFor(const Stereo& x, const ToneAims& aims) {
    const double lift = aims.sideToMid - sideToMid(x);
    return lift > 0 ? std::min(kMostWidth, float(std::pow(10.0, lift / 20))) : 1.0f;
}

} // namespace foundry
