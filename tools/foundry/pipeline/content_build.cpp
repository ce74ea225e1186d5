#include "pipeline/content_build.hpp"

#include "assets/hits.hpp"
#include "assets/icons.hpp"
#include "catalog/catalog_writer.hpp"
#include "charts/chart_book.hpp"
#include "encode/mp3.hpp"
#include "pipeline/parallel.hpp"
#include "render/mixdown.hpp"
#include "render/tail_trim.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace foundry {

namespace {

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!f) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace

void buildContent(const std::filesystem::path& out, int jobs, std::optional<int> pack) {
    namespace fs = std::filesystem;
    fs::create_directories(out / "audio");
    fs::create_directories(out / "end");
    std::vector<SongPlan> plans;
    std::copy_if(songPlans().begin(), songPlans().end(), std::back_inserter(plans),
                 [&](const SongPlan& p) { return !pack || p.pack == *pack; });
    const auto& loops = resultLoops();
    std::vector<Score> scores(plans.size());
    // Songs first, then the loops, all in one pool; the longest work is handed out first.
    const int total = int(plans.size() + loops.size());
    parallelFor(total, jobs, [&](int i) {
        if (i < int(plans.size())) {
            Song song = composeSong(plans[std::size_t(i)]);
            auto pcm = renderSong(song, {});
            // The chart book reads the trimmed length: it is the catalogue's and the file's.
            trimTail(pcm, song.score);
            writeFile(out / "audio" / (song.score.id + ".mp3"), encodeMp3(pcm, kSongMp3));
            scores[std::size_t(i)] = song.score;
            return;
        }
        const LoopPlan& loop = loops[std::size_t(i) - plans.size()];
        const Song song = composeLoop(loop);
        const auto pcm = renderSong(song, {true, kLoopLoudness, true});
        writeFile(out / "end" / (loop.name + ".mp3"), encodeMp3(pcm, kLoopMp3, true));
    });
    // Charts need every song's score: their levels are set pack by pack.
    writeCatalogs(plans, scores, makeAllCharts(plans, scores, jobs), out);
    writeHitSamples(out);
    writeIcons(out);
    std::ofstream(out / "stamp") << "content\n";
}

} // namespace foundry
