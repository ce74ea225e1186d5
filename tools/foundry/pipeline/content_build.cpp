#include "pipeline/content_build.hpp"

#include "assets/hits.hpp"
#include "assets/icons.hpp"
#include "catalog/catalog_writer.hpp"
#include "charts/chart_book.hpp"
#include "encode/mp3.hpp"
#include "pipeline/parallel.hpp"
#include "render/mixdown.hpp"

#include <fstream>
#include <stdexcept>

namespace foundry {

namespace {

constexpr int kSongKbps = 80; // keeps a 140 s song near 1.4 MB
constexpr int kLoopKbps = 64;
// LAME's fast setting for the songs keeps the build inside its time budget; the short
// loops take the default.
constexpr int kSongQuality = 7;
constexpr int kLoopQuality = 5;

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!f) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace

void buildContent(const std::filesystem::path& out, int jobs) {
    namespace fs = std::filesystem;
    fs::create_directories(out / "audio");
    fs::create_directories(out / "end");
    const auto& plans = songPlans();
    const auto& loops = resultLoops();
    std::vector<Score> scores(plans.size());
    // Songs first, then the loops, all in one pool; the longest work is handed out first.
    const int total = int(plans.size() + loops.size());
    parallelFor(total, jobs, [&](int i) {
        if (i < int(plans.size())) {
            const Song song = composeSong(plans[std::size_t(i)]);
            const auto pcm = renderSong(song, {});
            writeFile(out / "audio" / (song.score.id + ".mp3"),
                      encodeMp3(pcm, kSongKbps, kSongQuality));
            scores[std::size_t(i)] = song.score;
            return;
        }
        const LoopPlan& loop = loops[std::size_t(i) - plans.size()];
        const Song song = composeLoop(loop);
        const auto pcm = renderSong(song, {true, kLoopLoudness, true});
        writeFile(out / "end" / (loop.name + ".mp3"),
                  encodeMp3(pcm, kLoopKbps, kLoopQuality, true));
    });
    // Charts need every song's score: their levels are set pack by pack.
    writeCatalogs(plans, scores, makeAllCharts(plans, scores, jobs), out);
    writeHitSamples(out);
    writeIcons(out);
    std::ofstream(out / "stamp") << "content\n";
}

} // namespace foundry
