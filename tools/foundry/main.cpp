// foundry: generates the game's content.
//   foundry --out DIR [--jobs N]   everything, into DIR
//   foundry wav ID OUT.wav         one song (or result loop) rendered to WAV, to listen to
//   foundry stats ID               one song's form and chart statistics
//   foundry sound DIR              the sound figures of the songs in a content folder
#include "charts/charter.hpp"
#include "encode/wav.hpp"
#include "music/song.hpp"
#include "pipeline/content_build.hpp"
#include "render/mixdown.hpp"
#include "render/tail_trim.hpp"
#include "report/sound_figures.hpp"

#include <algorithm>
#include <malloc.h>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

using namespace foundry;

namespace {

const char* kUsage =
    "usage: foundry --out DIR [--jobs N] | foundry wav ID OUT.wav | foundry stats ID | "
    "foundry sound DIR\n";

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
    const Song song = composeSong(*plan);
    const Score& s = song.score;
    const Style& st = song.arrangement.style;
    std::printf("%s  %s  %.3f bpm  key %d %s  %.3f s  beatOff %.3f  %zu events\n", s.id.c_str(),
                genreName(st.genre).c_str(), s.bpm, st.key.tonic, st.key.minor ? "minor" : "major",
                s.dur, s.beatOff, s.events.size());
    if (song.arrangement.lift) {
        std::printf("  key lifts %+d at %.2f s\n", song.arrangement.lift,
                    song.arrangement.grid.at(song.arrangement.liftFrom, 0));
    }
    for (const Section& sec : s.sections) {
        std::printf("  %-6s %7.2f - %7.2f  energy %.2f\n", kindName(sec.kind).c_str(), sec.t0,
                    sec.t1, sec.energy);
    }
    for (const Chart& c : makeCharts(s, *plan).charts) {
        int holds = 0;
        for (const ChartNote& n : c.notes) {
            holds += n.hold > 0;
        }
        std::printf("  chart %-6s level %2d  %4zu notes  %3d holds\n", c.diff.c_str(), c.level,
                    c.notes.size(), holds);
    }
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
        if (args.size() == 2 && args[0] == "sound") {
            std::cout << soundReport(std::string(args[1]));
            return 0;
        }
        std::string out;
        int jobs = int(std::max(1u, std::thread::hardware_concurrency()));
        for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
            if (args[i] == "--out") {
                out = args[i + 1];
            } else if (args[i] == "--jobs") {
                jobs = std::max(1, std::stoi(std::string(args[i + 1])));
            } else {
                std::cerr << kUsage;
                return 2;
            }
        }
        if (out.empty() || args.size() % 2) {
            std::cerr << kUsage;
            return 2;
        }
        buildContent(out, jobs);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "foundry: " << e.what() << "\n";
        return 1;
    }
}
