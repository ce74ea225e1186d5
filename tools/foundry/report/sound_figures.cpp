#include "report/sound_figures.hpp"

#include "dsp/loudness.hpp"
#include "dsp/rate.hpp"
#include "dsp/tonal_profile.hpp"
#include "music/style.hpp"
#include "pipeline/content_build.hpp"
#include "pipeline/parallel.hpp"
#include "plan/plan.hpp"
#include "render/tail_trim.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <numeric>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace foundry {

namespace {

// Centred on its mean and scaled to unit length (all zeros stays all zeros).
std::vector<double> shape(std::vector<double> v) {
    const double mean = std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    double norm = 0;
    for (double& x : v) {
        x -= mean;
        norm += x * x;
    }
    norm = std::sqrt(norm);
    for (double& x : v) {
        x = norm > 0 ? x / norm : 0;
    }
    return v;
}

double dot(const std::vector<double>& a, const std::vector<double>& b) {
    return std::inner_product(a.begin(), a.end(), b.begin(), 0.0);
}

} // namespace

double endDecay(const dsp::Stereo& pcm) {
    // The level of 400 ms windows every 50 ms, so the gaps between drum hits are not read as
    // the music falling silent.
    constexpr std::size_t kFrame = dsp::kRate / 20;
    constexpr std::size_t kWindow = 8;
    constexpr double kFall = 30; // dB under the usual level: the music is gone
    std::vector<double> power;   // of each 50 ms
    for (std::size_t at = 0; at + kFrame <= pcm.l.size(); at += kFrame) {
        double sum = 0;
        for (std::size_t i = at; i < at + kFrame; ++i) {
            sum += 0.5 * (double(pcm.l[i]) * pcm.l[i] + double(pcm.r[i]) * pcm.r[i]);
        }
        power.push_back(sum / kFrame);
    }
    std::vector<double> levels; // dB of each 400 ms window
    for (std::size_t i = 0; i + kWindow <= power.size(); ++i) {
        const double sum =
            std::accumulate(power.begin() + long(i), power.begin() + long(i + kWindow), 0.0);
        levels.push_back(10 * std::log10(sum / kWindow + 1e-20));
    }
    std::vector<double> heard;
    std::copy_if(levels.begin(), levels.end(), std::back_inserter(heard),
                 [](double db) { return db > -60; });
    if (heard.empty()) {
        return 0;
    }
    const auto mid = heard.begin() + static_cast<long>(heard.size() / 2);
    std::nth_element(heard.begin(), mid, heard.end());
    const double usual = *mid;
    std::size_t last = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        last = levels[i] >= usual - 6 ? i : last;
    }
    std::size_t fallen = last;
    while (fallen < levels.size() && levels[fallen] > usual - kFall) {
        ++fallen;
    }
    return double(fallen - last) * kFrame / dsp::kRate;
}

SoundFigures soundFigures(const dsp::Stereo& pcm) {
    SoundFigures f;
    double lr = 0, ll = 0, rr = 0;
    for (std::size_t i = 0; i < pcm.l.size(); ++i) {
        lr += double(pcm.l[i]) * pcm.r[i];
        ll += double(pcm.l[i]) * pcm.l[i];
        rr += double(pcm.r[i]) * pcm.r[i];
    }
    f.correlation = ll > 0 && rr > 0 ? lr / std::sqrt(ll * rr) : 1;
    f.lufs = dsp::integratedLoudness(pcm.l, pcm.r, dsp::kRate);
    f.peak = 20 * std::log10(std::max(1e-9f, dsp::peakOf(pcm)));

    const dsp::TonalProfile profile = dsp::tonalProfile(pcm);
    const auto& power = profile.longTerm;
    f.presence = dsp::bandLevel(power, 2000, 4000);
    f.brilliance = dsp::bandLevel(power, 4000, 8000);
    f.air = dsp::bandLevel(power, 8000, 16000);
    f.harshShare = dsp::bandShare(profile.loudest, 2000, 5000);
    f.sideToMid = dsp::sideToMid(pcm);
    const double total = std::accumulate(power.begin(), power.end(), 0.0);
    static const std::array<double, 4> edges = {120, 390, 2000, 6000};
    double top = 0;
    for (std::size_t k = 1; k < power.size(); ++k) {
        const double hz = dsp::hzOfBin(k);
        const auto band =
            std::size_t(std::upper_bound(edges.begin(), edges.end(), hz) - edges.begin());
        f.bands[band] += power[k] / total;
        f.lowShare += hz < 390 ? power[k] / total : 0;
        top = std::max(top, power[k]);
    }
    for (std::size_t k = power.size() - 1; k > 0; --k) {
        if (power[k] >= top * 1e-6) {
            f.cutoffHz = dsp::hzOfBin(k);
            break;
        }
    }

    std::vector<double> bands(24, 0.0), chroma(12, 0.0);
    for (std::size_t k = 1; k < power.size(); ++k) {
        const double hz = dsp::hzOfBin(k);
        const double octaves = std::log2(hz / 40.0); // 40 Hz .. 16 kHz is 8.64 octaves
        if (octaves >= 0 && octaves < 8.64) {
            bands[std::size_t(octaves / 8.64 * 24)] += power[k];
        }
        if (hz >= 65 && hz <= 2100) {
            const long pc = std::lround(12 * std::log2(hz / 440.0) + 69);
            chroma[std::size_t(((pc % 12) + 12) % 12)] += power[k];
        }
    }
    for (double& b : bands) {
        b = 10 * std::log10(b + 1e-12);
    }
    f.spectrum = shape(bands);
    f.chroma = shape(chroma);

    std::size_t first = 0;
    while (first < pcm.l.size() && std::fabs(pcm.l[first]) < kTailLevel &&
           std::fabs(pcm.r[first]) < kTailLevel) {
        ++first;
    }
    f.leadingSilence = double(first) / dsp::kRate;
    f.trailingSilence = double(pcm.l.size() - musicEnd(pcm)) / dsp::kRate;
    f.endDecay = endDecay(pcm);
    return f;
}

double similarity(const SoundFigures& a, const SoundFigures& b) {
    return 0.5 * (dot(a.spectrum, b.spectrum) + dot(a.chroma, b.chroma));
}

std::vector<Neighbour> nearestNeighbours(const std::vector<SoundFigures>& songs) {
    std::vector<Neighbour> out(songs.size(), Neighbour{0, -2});
    for (std::size_t i = 0; i < songs.size(); ++i) {
        for (std::size_t j = 0; j < songs.size(); ++j) {
            const double s = i == j ? -2 : similarity(songs[i], songs[j]);
            if (s > out[i].similarity) {
                out[i] = {j, s};
            }
        }
    }
    return out;
}

// ffmpeg runs without a shell, so no character of the path can change the command.
dsp::Stereo decodeFile(const std::string& path) {
    int fds[2];
    // Close-on-exec: a decoder started by another thread must not hold this pipe open.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot run ffmpeg");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "error", "-i",    path, "-f",
                                     "f32le",  "-ac",      "2",  "-ar",   "44100", "-"};
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        throw std::runtime_error("cannot run ffmpeg");
    }
    dsp::Stereo out;
    FILE* stream = fdopen(fds[0], "r");
    float frame[2];
    while (stream && std::fread(frame, sizeof frame, 1, stream) == 1) {
        out.l.push_back(frame[0]);
        out.r.push_back(frame[1]);
    }
    if (stream) {
        std::fclose(stream);
    } else {
        close(fds[0]);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || out.l.empty()) {
        throw std::runtime_error("ffmpeg could not decode " + path);
    }
    return out;
}

std::string songEncoderSettings() {
    char text[120];
    std::snprintf(text, sizeof text, "LAME -V %g -q %d, VBR, joint stereo, low-pass %d Hz",
                  double(kSongMp3.vbr), kSongMp3.quality, lowpassOf(kSongMp3));
    return text;
}

namespace {

double median(std::vector<double> v) {
    const auto mid = v.begin() + long(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

// The tonal-balance table: each song's octaves 2-4 and 4-8 kHz against the set's median (a
// star past kToneSpread dB), its loudest frames' 2-5 kHz share (a star past kHarshShare), its
// side against its mid (a star under kSideFloor), and how many songs miss each.
std::string toneReport(const std::vector<SongPlan>& plans, const std::vector<Genre>& genre,
                       const std::vector<SoundFigures>& f) {
    std::vector<double> presence, brilliance, air, harsh, side;
    for (const SoundFigures& x : f) {
        presence.push_back(x.presence);
        brilliance.push_back(x.brilliance);
        air.push_back(x.air);
        harsh.push_back(x.harshShare);
        side.push_back(x.sideToMid);
    }
    const double mp = median(presence), mb = median(brilliance);
    const auto mark = [](bool miss) { return miss ? '*' : ' '; };
    std::string out = "tone        genre          2-4k dB   4-8k dB   8-16k dB  loud 2-5k  "
                      "side/mid dB\n";
    int offP = 0, offB = 0, harshCount = 0, narrow = 0;
    char line[400];
    for (std::size_t i = 0; i < f.size(); ++i) {
        const bool p = std::fabs(f[i].presence - mp) > kToneSpread;
        const bool b = std::fabs(f[i].brilliance - mb) > kToneSpread;
        const bool h = f[i].harshShare > kHarshShare;
        const bool s = f[i].sideToMid < kSideFloor;
        offP += p;
        offB += b;
        harshCount += h;
        narrow += s;
        std::snprintf(line, sizeof line,
                      "%-11s %-14s %6.1f%c  %7.1f%c  %8.1f  %7.1f%%%c  %9.1f%c\n",
                      plans[i].id.c_str(), genreName(genre[i]).c_str(), f[i].presence, mark(p),
                      f[i].brilliance, mark(b), f[i].air, 100 * f[i].harshShare, mark(h),
                      f[i].sideToMid, mark(s));
        out += line;
    }
    const auto [pLo, pHi] = std::minmax_element(presence.begin(), presence.end());
    const auto [bLo, bHi] = std::minmax_element(brilliance.begin(), brilliance.end());
    const auto [hLo, hHi] = std::minmax_element(harsh.begin(), harsh.end());
    const auto [sLo, sHi] = std::minmax_element(side.begin(), side.end());
    std::snprintf(line, sizeof line,
                  "tone: 2-4 kHz median %.1f dB (%.1f .. %.1f), %d of %zu songs past +-%.0f dB; "
                  "4-8 kHz median %.1f dB (%.1f .. %.1f), %d past; 8-16 kHz median %.1f dB\n"
                  "tone: loudest frames' 2-5 kHz share median %.1f%% (%.1f .. %.1f), %d over "
                  "%.0f%%; side/mid median %.1f dB (%.1f .. %.1f), %d under %.0f dB\n",
                  mp, *pLo, *pHi, offP, f.size(), kToneSpread, mb, *bLo, *bHi, offB, median(air),
                  100 * median(harsh), 100 * *hLo, 100 * *hHi, harshCount, 100 * kHarshShare,
                  median(side), *sLo, *sHi, narrow, kSideFloor);
    out += line;
    return out;
}

} // namespace

std::string soundReport(const std::string& genDir) {
    const auto& plans = songPlans();
    std::vector<SoundFigures> figures(plans.size());
    std::vector<double> kbps(plans.size()), seconds(plans.size());
    parallelFor(int(plans.size()), 3, [&](int i) {
        const std::string path = genDir + "/audio/" + plans[std::size_t(i)].id + ".mp3";
        const dsp::Stereo pcm = decodeFile(path);
        figures[std::size_t(i)] = soundFigures(pcm);
        seconds[std::size_t(i)] = double(pcm.l.size()) / dsp::kRate;
        kbps[std::size_t(i)] =
            double(std::filesystem::file_size(path)) * 8 / 1000 / seconds[std::size_t(i)];
    });
    const auto near = nearestNeighbours(figures);
    std::vector<Genre> genre;
    for (const SongPlan& p : plans) {
        genre.push_back(styleFor(p).genre);
    }
    std::string out = "encoder: " + songEncoderSettings() + "\n";
    out += "song        genre          kbit/s   LUFS   peak  L/R corr  <390Hz  "
           "bands <120/390/2k/6k/more   cut-off  lead  trail  end decay  nearest (similarity)\n";
    char line[400];
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const SoundFigures& f = figures[i];
        std::snprintf(line, sizeof line,
                      "%-11s %-14s %6.1f  %5.2f  %5.2f  %8.3f  %5.1f%%  %4.1f %4.1f %4.1f %4.1f "
                      "%4.1f %%   %6.0f  %4.2f  %5.2f  %9.2f  %s (%.3f)\n",
                      plans[i].id.c_str(), genreName(genre[i]).c_str(), kbps[i], f.lufs, f.peak,
                      f.correlation, 100 * f.lowShare, 100 * f.bands[0], 100 * f.bands[1],
                      100 * f.bands[2], 100 * f.bands[3], 100 * f.bands[4], f.cutoffHz,
                      f.leadingSilence, f.trailingSilence, f.endDecay,
                      plans[near[i].index].id.c_str(), near[i].similarity);
        out += line;
    }
    int sameGenre = 0;
    double within = 0, across = 0;
    int nWithin = 0, nAcross = 0;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        sameGenre += genre[near[i].index] == genre[i];
        for (std::size_t j = i + 1; j < plans.size(); ++j) {
            const double s = similarity(figures[i], figures[j]);
            (genre[i] == genre[j] ? within : across) += s;
            ++(genre[i] == genre[j] ? nWithin : nAcross);
        }
    }
    const auto [cLo, cHi] = std::minmax_element(
        figures.begin(), figures.end(),
        [](const SoundFigures& a, const SoundFigures& b) { return a.correlation < b.correlation; });
    const auto [lLo, lHi] = std::minmax_element(
        figures.begin(), figures.end(),
        [](const SoundFigures& a, const SoundFigures& b) { return a.lowShare < b.lowShare; });
    const auto [kLo, kHi] = std::minmax_element(kbps.begin(), kbps.end());
    const auto [uLo, uHi] = std::minmax_element(
        figures.begin(), figures.end(),
        [](const SoundFigures& a, const SoundFigures& b) { return a.lufs < b.lufs; });
    const double topPeak = std::max_element(figures.begin(), figures.end(),
                                            [](const SoundFigures& a, const SoundFigures& b) {
                                                return a.peak < b.peak;
                                            })
                               ->peak;
    std::snprintf(line, sizeof line,
                  "nearest neighbour of the same genre: %d of %zu songs; mean similarity within a "
                  "genre %.3f, across genres %.3f\n"
                  "L/R correlation %.3f .. %.3f; power below 390 Hz %.1f%% .. %.1f%%; "
                  "%.0f .. %.0f kbit/s; loudness %.2f .. %.2f LUFS, highest peak %.2f dBFS\n",
                  sameGenre, plans.size(), within / nWithin, across / nAcross, cLo->correlation,
                  cHi->correlation, 100 * lLo->lowShare, 100 * lHi->lowShare, *kLo, *kHi, uLo->lufs,
                  uHi->lufs, topPeak);
    out += line;
    out += toneReport(plans, genre, figures);
    return out;
}

} // namespace foundry
