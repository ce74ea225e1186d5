#include "render/mixdown.hpp"

#include "dsp/automation.hpp"
#include "dsp/equaliser.hpp"
#include "dsp/filter.hpp"
#include "dsp/loudness.hpp"
#include "dsp/rate.hpp"
#include "dsp/reverb.hpp"
#include "dsp/stereo_effects.hpp"
#include "dsp/tonal_profile.hpp"
#include "music/rng.hpp"
#include "render/tone_balance.hpp"
#include "render/voices.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

namespace foundry {

using namespace dsp;

namespace {

struct Route {
    float gain;
    float pan;         // -1 left .. 1 right
    float send;        // into the reverb
    float duck;        // how much the kick's sidechain pumps it
    float echo = 0;    // share of the song's echo send
    bool wide = false; // through the chorus and the width control
};

// Kick, snare, bass and lead hold the centre; the song's palette places the rest.
Route routeOf(Voice v, int midi, const Palette& p) {
    switch (v) {
    case Voice::Kick:
        return {0.62f, 0, 0, 0};
    case Voice::Snare:
        return {0.5f, 0, 0.25f, 0};
    case Voice::Clap:
        return {0.45f, -0.05f, 0.3f, 0};
    case Voice::HatClosed:
        return {0.3f, p.hatPan, 0.05f, 0};
    case Voice::HatOpen:
        return {0.22f, p.hatPan, 0.1f, 0.3f};
    case Voice::Ride:
        return {0.13f, -p.hatPan, 0.15f, 0};
    case Voice::Crash:
        return {0.22f, -0.5f * p.hatPan, 0.6f, 0};
    case Voice::Tom:
        return {0.45f, float(midi - 45) / 12.0f, 0.2f, 0};
    case Voice::Bass:
        return {0.28f, 0, 0, 1};
    case Voice::Lead:
        return {0.36f * p.leadGain, 0, 0.3f, 0.25f, 1};
    case Voice::Counter:
        return {0.22f, p.counterPan, 0.35f, 0.5f, 0.5f};
    case Voice::Arp:
        return {0.13f, midi % 2 ? p.arpPan : -p.arpPan, 0.35f, 0.7f, 1};
    case Voice::Pluck:
        return {0.18f, p.pluckPan, 0.35f, 0.6f, 1};
    case Voice::Piano:
        return {0.26f, p.pianoPan, 0.3f, 0.3f, 0.3f};
    case Voice::Pad:
        return {0.1f, 0, 0.5f, 1, 0, true};
    case Voice::Chord:
        return {0.1f, 0, 0.35f, 1, 0, true};
    case Voice::Fx:
        return {0.22f, 0, 0.5f, 0};
    }
    return {0, 0, 0, 0};
}

struct Buses {
    Stereo plain, ducked, wide; // the wide bus is pumped too
    std::vector<float> send, echo;
};

// dst[i] += a[i] * ga + b[i] * gb for count samples; nothing to do when both gains are 0.
void addMix(float* dst, const float* a, float ga, const float* b, float gb, long count) {
    if (ga == 0 && gb == 0) {
        return;
    }
    for (long i = 0; i < count; ++i) {
        dst[i] += a[i] * ga + b[i] * gb;
    }
}

void place(Buses& b, const Sound& s, const Route& r, long at, bool wrap) {
    const long n = long(b.plain.l.size()), len = long(s.l.size());
    const float gl = r.gain * std::cos(float((r.pan + 1) * kPi / 4)) * 1.4142f;
    const float gr = r.gain * std::sin(float((r.pan + 1) * kPi / 4)) * 1.4142f;
    Stereo& pumped = r.wide ? b.wide : b.ducked;
    // The part before the end of the buses, then for a loop the rest again from its start.
    const long head = std::clamp(n - at, 0L, len);
    const long wrapTo = at + head - n;
    const long tail = wrap ? std::clamp(std::min(len - head, n - wrapTo), 0L, len) : 0;
    for (const auto& [from, to, count] :
         {std::tuple{0L, at, head}, std::tuple{head, wrapTo, tail}}) {
        if (count <= 0) {
            continue;
        }
        const float *sl = s.l.data() + from, *sr = s.r.data() + from;
        addMix(b.plain.l.data() + to, sl, gl * (1 - r.duck), sr, 0, count);
        addMix(b.plain.r.data() + to, sr, gr * (1 - r.duck), sl, 0, count);
        addMix(pumped.l.data() + to, sl, gl * r.duck, sr, 0, count);
        addMix(pumped.r.data() + to, sr, gr * r.duck, sl, 0, count);
        addMix(b.send.data() + to, sl, 0.5f * gl * r.send, sr, 0.5f * gr * r.send, count);
        addMix(b.echo.data() + to, sl, 0.5f * gl * r.echo, sr, 0.5f * gr * r.echo, count);
    }
}

// The events grouped by how they sound (voice, pitch, velocity, length), each group in onset
// order and the groups in the order of their first onset. A group is rendered once and placed at
// every onset, as a sampler replays one recording or a synth with key-synced oscillators repeats a
// note: the repeats of a verse sound alike, and the render does a third of the work.
std::vector<std::vector<std::size_t>> alikeEvents(const std::vector<Event>& events) {
    const auto key = [&](std::size_t i) {
        const Event& e = events[i];
        return std::tuple(int(e.voice), e.midi, e.vel, e.dur);
    };
    std::vector<std::size_t> order(events.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    std::vector<std::vector<std::size_t>> groups;
    for (std::size_t j = 0; j < order.size(); ++j) {
        if (j == 0 || key(order[j]) != key(order[j - 1])) {
            groups.emplace_back();
        }
        groups.back().push_back(order[j]);
    }
    std::sort(groups.begin(), groups.end(),
              [](const auto& a, const auto& b) { return a.front() < b.front(); });
    return groups;
}

// Gain that dips on every kick and recovers within a beat.
std::vector<float> sidechain(const Score& s, float depth, std::size_t n, bool wrap) {
    std::vector<float> g(n, 1.0f);
    if (depth <= 0) {
        return g;
    }
    const long attack = toSample(0.004), span = toSample(0.35);
    const float tau = 0.09f * kRate;
    std::vector<float> dip(static_cast<std::size_t>(span));
    for (long i = 0; i < span; ++i) {
        dip[std::size_t(i)] = i < attack ? float(i) / attack : std::exp(-(i - attack) / tau);
    }
    for (const Event& e : s.events) {
        if (e.voice != Voice::Kick) {
            continue;
        }
        const long at = toSample(e.t);
        for (long i = 0; i < span; ++i) {
            long k = at + i;
            if (k >= long(n)) {
                if (!wrap) {
                    break;
                }
                k -= long(n);
            }
            g[k] = std::min(g[k], 1 - depth * e.vel * dip[std::size_t(i)]);
        }
    }
    return g;
}

// Runs f on the signal as if it had already looped once, so effects with memory (reverb,
// compressor, limiter) meet the seam in the state the end of the file left them in.
template <class F> void acrossSeam(Stereo& x, F f) {
    const std::size_t n = x.l.size();
    Stereo twice{x.l, x.r};
    twice.l.insert(twice.l.end(), x.l.begin(), x.l.end());
    twice.r.insert(twice.r.end(), x.r.begin(), x.r.end());
    f(twice);
    x.l.assign(twice.l.begin() + long(n), twice.l.end());
    x.r.assign(twice.r.begin() + long(n), twice.r.end());
}

// A send effect's stereo return; a loop's return is computed as if the file had already
// played once, so the tails of its end ring on into its start.
template <class F> Stereo returnOf(const std::vector<float>& send, bool loop, F effect) {
    const std::size_t n = send.size();
    if (!loop) {
        Stereo out = silence(n);
        effect(send, out);
        return out;
    }
    std::vector<float> twice = send;
    twice.insert(twice.end(), send.begin(), send.end());
    Stereo out2 = silence(2 * n);
    effect(twice, out2);
    return {std::vector<float>(out2.l.begin() + long(n), out2.l.end()),
            std::vector<float>(out2.r.begin() + long(n), out2.r.end())};
}

// First-order high-pass at 20 Hz: no offset or subsonic drift reaches the limiter.
void removeDc(Stereo& s) {
    const float a = 1.0f - float(2 * kPi * 20.0 / kRate);
    for (auto* ch : {&s.l, &s.r}) {
        float px = 0, py = 0;
        for (float& v : *ch) {
            const float y = v - px + a * py;
            px = v;
            py = y;
            v = y;
        }
    }
}

// The song fades out over its last bars (at least kFadeSeconds), by kFadeDepth dB at its last
// bar line, and its tail stays that far down: it ends as a listener expects instead of stopping
// at full level. After the compressor and the limiter, so they cannot lift the fade back up;
// the song is set to its loudness again after it.
constexpr double kFadeSeconds = 14.0;
constexpr double kFadeDepth = 24.0;

void fadeEnd(Stereo& x, const Arrangement& a) {
    const double end = a.grid.at(a.bars, 0);
    const double length = std::max(2.0, std::ceil(kFadeSeconds / a.grid.bar())) * a.grid.bar();
    const auto from = std::size_t(std::max<std::int64_t>(0, toSample(end - length)));
    for (std::size_t i = from; i < x.l.size(); ++i) {
        const double along = std::min(1.0, double(i - from) / (length * kRate));
        const auto gain = float(std::pow(10.0, -kFadeDepth * along / 20.0));
        x.l[i] *= gain;
        x.r[i] *= gain;
    }
}

// Club genres open their intro from behind a low-pass that rises to fully open by its end.
void openIntro(Stereo& x, const Arrangement& a, const Score& s) {
    if (!traitsOf(a.style.genre).clubIntro || s.sections.empty() ||
        s.sections.front().kind != SectionKind::Intro) {
        return;
    }
    const double end = s.sections.front().t1;
    Automation cut = startAt(400);
    exponentialTo(cut, end, 16000);
    const int n = std::min<int>(int(x.l.size()), samplesFor(end));
    const auto c = envelope(cut, n);
    const int fade = samplesFor(0.05); // hand back to the dry signal without a step
    Svf fl, fr;
    for (int i = 0; i < n; ++i) {
        if (i % 32 == 0) {
            tune(fl, c[i], 0.9f);
            tune(fr, c[i], 0.9f);
        }
        const float wet = std::min(1.0f, float(n - i) / fade);
        x.l[i] = wet * step(fl, FilterMode::Lowpass, x.l[i]) + (1 - wet) * x.l[i];
        x.r[i] = wet * step(fr, FilterMode::Lowpass, x.r[i]) + (1 - wet) * x.r[i];
    }
}

// fade: the song whose end fades, or null (a loop).
void master(Stereo& x, double target, bool loop, const Arrangement* fade) {
    auto run = [&](auto f) { loop ? acrossSeam(x, f) : f(x); };
    run(removeDc);
    run([](Stereo& s) { compress({-16, 2.5f, 0.01f, 0.18f}, s); });
    // Normalise, limit, and correct once more for what the limiter took away. The limiter
    // holds the samples; the second pass lowers its ceiling by what the first left between
    // them, so the peaks a decoder rebuilds stay where the ceiling puts them.
    float ceiling = kCeiling;
    for (int pass = 0; pass < 2; ++pass) {
        const double now = integratedLoudness(x.l, x.r, kRate);
        scale(x, float(std::pow(10.0, (target - now) / 20.0)));
        run([&](Stereo& s) { limit(s, ceiling); });
        if (pass == 0) {
            ceiling *= std::min(1.0f, kCeiling / truePeakOf(x));
        }
    }
    if (fade != nullptr) {
        fadeEnd(x, *fade);
    }
    // Set to its loudness once more: down where the fade's quiet end, under the gate, left it
    // louder; up where the limiter left it more than a tenth of a dB short, with the new peaks
    // limited again.
    for (int lift = 0; lift < 3; ++lift) {
        const double now = integratedLoudness(x.l, x.r, kRate);
        if (now > target || now < target - 0.1) {
            scale(x, float(std::pow(10.0, (target - now) / 20.0)));
        }
        if (now >= target - 0.1) {
            break;
        }
        run([&](Stereo& s) { limit(s, ceiling); });
    }
}

// The song's own tone, measured as it will be heard and corrected before the mastering: the
// song is mastered, measured, corrected and mastered again until its tone is within the aims,
// and the last of these masters is the song's. First the loud moments' harshness, measured
// again after each cut; then the long-term balance and the width, refined up to twice more
// (the mastering's compressor and limiter answer an equaliser's change in ways its response
// alone does not tell). A loop has no loud moments of its own to tame (it is a breakdown) and
// its seam has no single time, so it gets the equaliser and the width alone.
Stereo masterInTone(const Stereo& mix, const MixOptions& o, const Arrangement& a) {
    const auto mastered = [&](Stereo x) {
        master(x, o.loudness, o.loop, o.loop ? nullptr : &a);
        return x;
    };
    Stereo x = mix, out = mastered(x);
    TonalProfile heard = tonalProfile(out);
    for (int pass = 0; pass < 3 && !o.loop && tameHarshness(x, heard); ++pass) {
        out = mastered(x);
        heard = tonalProfile(out);
    }
    ToneCorrection total;
    float width = 0; // the side's gain, found on the first equalised mix
    for (int pass = 0; pass < 3; ++pass) {
        const ToneCorrection more = toneCorrection(heard);
        if (more.largest() < 0.25) {
            break;
        }
        total = total + more;
        Stereo y = x;
        const auto eq = total.chain();
        const auto equaliseAll = [&](Stereo& s) { equalise(s, eq); };
        o.loop ? acrossSeam(y, equaliseAll) : equaliseAll(y);
        width = width > 0 ? width : sideGainFor(y);
        widen(y, width);
        out = mastered(std::move(y));
        heard = tonalProfile(out);
    }
    if (width == 0 && sideGainFor(x) > 1) { // in tone already, but narrow
        widen(x, sideGainFor(x));
        out = mastered(std::move(x));
    }
    return out;
}

} // namespace

Stereo renderSong(const Song& song, const MixOptions& o) {
    const Score& s = song.score;
    const Palette p = paletteFor(song.arrangement);
    const std::size_t n = std::size_t(toSample(s.dur));
    Buses b{silence(n), silence(n), silence(n), std::vector<float>(n, 0.0f),
            std::vector<float>(n, 0.0f)};
    const std::uint64_t songSeed = hashOf(s.id);
    for (const auto& group : alikeEvents(s.events)) {
        const std::size_t i = group.front();
        const Event& e = s.events[i];
        const auto seed = std::uint32_t(songSeed ^ (songSeed >> 32) ^ (i * 2654435761u));
        const Sound sound = soundOf(e, p, seed);
        const Route route = routeOf(e.voice, e.midi, p);
        for (const std::size_t k : group) {
            place(b, sound, route, toSample(s.events[k].t), o.loop);
        }
    }
    if (!o.master) {
        for (std::size_t i = 0; i < n; ++i) {
            b.plain.l[i] += b.ducked.l[i] + b.wide.l[i];
            b.plain.r[i] += b.ducked.r[i] + b.wide.r[i];
        }
        return b.plain;
    }
    const auto run = [&](Stereo& x, auto f) { o.loop ? acrossSeam(x, f) : f(x); };
    run(b.wide, [&](Stereo& x) { chorus(x, p.chorusMs); });
    widen(b.wide, p.width);
    // The room and the echo join the pumped buses so they breathe with the kick.
    const Stereo wet = returnOf(b.send, o.loop, [&](const std::vector<float>& in, Stereo& out) {
        addReverb(p.reverb, in, out.l, out.r);
    });
    const double echoTime = p.delayBeats * 60.0 / s.bpm;
    const float echoLevel = p.delaySend;
    const Stereo echo = returnOf(b.echo, o.loop, [&](const std::vector<float>& in, Stereo& out) {
        addEcho(in, echoTime, p.delayFeedback, out);
    });
    const auto duck = sidechain(s, p.sidechain, n, o.loop);
    Stereo out = silence(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float pl = b.ducked.l[i] + b.wide.l[i] + wet.l[i] * p.reverbReturn;
        const float pr = b.ducked.r[i] + b.wide.r[i] + wet.r[i] * p.reverbReturn;
        out.l[i] = b.plain.l[i] + echo.l[i] * echoLevel + pl * duck[i];
        out.r[i] = b.plain.r[i] + echo.r[i] * echoLevel + pr * duck[i];
    }
    // Lows stay in the middle, where every playback system reproduces them alike; above
    // them the whole mix opens a little wider.
    run(out, [](Stereo& x) { monoBelow(x, 150); });
    widen(out, p.mixWidth);
    saturate(out, p.saturation);
    openIntro(out, song.arrangement, s);
    const std::vector<Biquad> colour = {peaking(p.mudHz, p.mudDb, 0.7),
                                        peaking(p.colourHz, p.colourDb, 0.7)};
    run(out, [&](Stereo& x) { equalise(x, colour); });
    return masterInTone(out, o, song.arrangement);
}

} // namespace foundry
