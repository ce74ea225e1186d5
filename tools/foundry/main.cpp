// foundry: generates the game's content.
//   foundry --out DIR [--jobs N] [--pack P]
//                                  everything, into DIR (given P, pack P's songs only: 0, 1, 2)
//   foundry wav ID OUT.wav         one song (or result loop) rendered to WAV, to listen to
//   foundry stats ID               one song's form and chord loops, at the length of its file
//   foundry report DIR [ID]        the sound and chart figures of the content in DIR (the chart
//                                  rows of one song only, given ID), the pack summaries, and
//                                  every song's progressions and sections
#include "charts/chart_book.hpp"
#include "encode/wav.hpp"
#include "music/song.hpp"
#include "pipeline/content_build.hpp"
#include "pipeline/parallel.hpp"
#include "render/mixdown.hpp"
#include "render/tail_trim.hpp"
#include "report/content_report.hpp"
#include "report/song_shape.hpp"
#include "report/sound_figures.hpp"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <malloc.h>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

using namespace foundry;

namespace {

const char* kUsage =
    "usage: foundry --out DIR [--jobs N] [--pack P] | foundry wav ID OUT.wav | foundry stats ID | "
    "foundry report DIR [ID]\n";

std::optional<SongPlan> planOf(std::string_view id) {
    for (const SongPlan& p : songPlans()) {
        if (p.id == id) {
            return p;
        }
    }
    return std::nullopt;
}

std::string kindName(SectionKind k) {
    static const char* names[] = {"intro", "verse", "build", "chorus", "drop", "break", "outro"};
    return names[int(k)];
}

int wav(std::string_view id, const std::string& out) {
    for (const LoopPlan& loop : resultLoops()) {
        if (loop.name == id) {
            writeWav(out, renderSong(composeLoop(loop), {true, kLoopLoudness, true}));
            return 0;
        }
    }
    const auto plan = planOf(id);
    if (!plan) {
        std::cerr << "no song " << id << "\n";
        return 2;
    }
    Song song = composeSong(*plan);
    auto pcm = renderSong(song, {});
    trimTail(pcm, song.score);
    writeWav(out, pcm);
    return 0;
}

int stats(std::string_view id) {
    const auto plan = planOf(id);
    if (!plan) {
        std::cerr << "no song " << id << "\n";
        return 2;
    }
    // Rendered so the length and the last section are those of the shipped file.
    Song song = composeSong(*plan);
    auto pcm = renderSong(song, {});
    trimTail(pcm, song.score);
    const Score& s = song.score;
    const Style& st = song.arrangement.style;
    std::printf("%s  %s  %.3f bpm  key %d %s  %.3f s  beatOff %.3f  %zu events\n", s.id.c_str(),
                genreName(st.genre).c_str(), s.bpm, st.key.tonic, st.key.minor ? "minor" : "major",
                s.dur, s.beatOff, s.events.size());
    if (song.arrangement.lift) {
        std::printf("  key lifts %+d at %.2f s\n", song.arrangement.lift,
                    song.arrangement.grid.at(song.arrangement.liftFrom, 0));
    }
    std::printf("  verse %s | chorus %s | build %s\n", st.verse.c_str(), st.chorus.c_str(),
                st.build.c_str());
    for (std::size_t i = 0; i < s.sections.size(); ++i) {
        const Section& sec = s.sections[i];
        const Part& part = song.arrangement.parts[i];
        std::printf("  %-6s %7.2f - %7.2f  energy %.2f%s%s\n", kindName(sec.kind).c_str(), sec.t0,
                    sec.t1, sec.energy,
                    part.feel == Feel::Half     ? "  half time"
                    : part.feel == Feel::Double ? "  double time"
                                                : "",
                    part.falseEnd ? "  false ending" : "");
    }
    return 0;
}

// The songs are composed, not rendered: each score takes the length of its file in genDir, so
// the charts come out as shipped, in seconds rather than the build's minutes.
int report(const std::string& genDir, const std::string& only) {
    const auto& plans = songPlans();
    std::vector<Score> scores(plans.size());
    std::vector<SongShape> shapes(plans.size());
    const int jobs = int(std::max(1u, std::thread::hardware_concurrency()));
    parallelFor(int(plans.size()), std::min(jobs, 3), [&](int i) {
        const SongPlan& p = plans[std::size_t(i)];
        Score& score = scores[std::size_t(i)];
        Song song = composeSong(p);
        shapes[std::size_t(i)] = songShape(song);
        score = std::move(song.score);
        fitScoreLength(score, decodeFile(genDir + "/audio/" + p.id + ".mp3").l.size());
    });
    writeReport(std::cout, plans, scores, makeAllCharts(plans, scores, jobs), soundReport(genDir),
                only);
    std::cout << shapeReport(shapes);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Every event's sound is a buffer of up to a few megabytes; left to the default, each one
    // is mapped fresh and its pages faulted in and zeroed, a tenth of the build's time.
    // Keeping freed memory in the heap lets the next sound reuse it.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    try {
        const std::vector<std::string_view> args(argv + 1, argv + argc);
        if (args.size() == 3 && args[0] == "wav") {
            return wav(args[1], std::string(args[2]));
        }
        if (args.size() == 2 && args[0] == "stats") {
            return stats(args[1]);
        }
        if (args.size() >= 2 && args.size() <= 3 && args[0] == "report") {
            return report(std::string(args[1]), args.size() == 3 ? std::string(args[2]) : "");
        }
        std::string out;
        int jobs = int(std::max(1u, std::thread::hardware_concurrency()));
        std::optional<int> pack;
        for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
            if (args[i] == "--out") {
                out = args[i + 1];
            } else if (args[i] == "--jobs") {
                jobs = std::max(1, std::stoi(std::string(args[i + 1])));
            } else if (args[i] == "--pack" &&
                       (args[i + 1] == "0" || args[i + 1] == "1" || args[i + 1] == "2")) {
                pack = std::stoi(std::string(args[i + 1]));
            } else {
                std::cerr << kUsage;
                return 2;
            }
        }
        if (out.empty() || args.size() % 2) {
            std::cerr << kUsage;
            return 2;
        }
        buildContent(out, jobs, pack);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "foundry: " << e.what() << "\n";
        return 1;
    }
}
