#include "catalog/catalog_writer.hpp"

#include "catalog/json_text.hpp"

#include <cmath>
#include <fstream>
#include <map>
#include <stdexcept>

namespace foundry {
namespace {

constexpr int kTimeDecimals = 3;
constexpr int kBeatOffDecimals = 4;

std::string noteJson(const ChartNote& n) {
    std::string out = "[";
    out += jsonNumber(n.t, kTimeDecimals);
    out += ',';
    out += std::to_string(n.lane);
    if (n.hold > 0) {
        out += ',';
        out += jsonNumber(n.hold, kTimeDecimals);
    }
    return out + "]";
}

std::string chartObjectJson(const ChartSet& set) {
    std::string out = "{";
    for (std::size_t c = 0; c < set.charts.size(); ++c) {
        const Chart& chart = set.charts[c];
        out += c ? "," : "";
        out += jsonString(chart.diff);
        out += ":[";
        for (std::size_t i = 0; i < chart.notes.size(); ++i) {
            out += i ? "," : "";
            out += noteJson(chart.notes[i]);
        }
        out += "]";
    }
    return out + "}";
}

// Where a song is heard before it is played: its first chorus or drop, else 40 % in.
double previewAt(const Score& score) {
    for (const Section& sec : score.sections) {
        if (sec.kind == SectionKind::Chorus || sec.kind == SectionKind::Drop) {
            return sec.t0;
        }
    }
    return 0.4 * score.dur;
}

std::string entryJson(const SongPlan& plan, const Score& score, const ChartSet& set) {
    const auto field = [](std::string_view key, const std::string& value) {
        std::string text = ",";
        text += jsonString(key);
        text += ':';
        return text + value;
    };
    std::string out = "{\"id\":";
    out += jsonString(plan.id);
    out += field("title", jsonString(plan.title));
    if (!plan.sortAs.empty()) {
        out += field("sortAs", jsonString(plan.sortAs));
    }
    out += field("singer", jsonString(plan.singer));
    out += field("charter", jsonString(charterName()));
    out += field("bpm", jsonNumber(score.bpm, kTimeDecimals));
    if (plan.bpmShow > 0) {
        out += field("bpmShow", jsonNumber(plan.bpmShow, kTimeDecimals));
    }
    // The chart's last moments are measured against the same millisecond-floored length.
    out += field("dur", jsonNumber(std::floor(score.dur * 1000.0 + 1e-6) / 1000.0, kTimeDecimals));
    out += field("beatOff", jsonNumber(score.beatOff, kBeatOffDecimals));
    out += field("preview", jsonNumber(previewAt(score), kTimeDecimals));
    std::string lv = "{";
    for (std::size_t c = 0; c < set.charts.size(); ++c) {
        lv += c ? "," : "";
        lv += jsonString(set.charts[c].diff) + ":" + std::to_string(set.charts[c].level);
    }
    out += field("lv", lv + "}");
    out += field("audio", jsonString("audio/" + plan.id + ".mp3"));
    out += field("block", jsonString(plan.block));
    return out + "}";
}

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file << text;
    if (!file.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace

void writeCatalogs(const std::vector<SongPlan>& plans, const std::vector<Score>& scores,
                   const std::vector<ChartSet>& charts, const std::filesystem::path& genDir) {
    if (scores.size() != plans.size() || charts.size() != plans.size()) {
        throw std::invalid_argument("plans, scores and charts differ in number");
    }
    std::map<std::string, std::string> pages; // page id -> entries so far
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const SongPlan& plan = plans[i];
        std::string& page = pages[plan.pageId];
        page += page.empty() ? "[\n" : ",\n";
        page += entryJson(plan, scores[i], charts[i]);
        writeText(genDir / "charts" / (plan.block + ".json"), chartObjectJson(charts[i]));
    }
    for (const auto& [pageId, entries] : pages) {
        writeText(genDir / "catalog" / (pageId + ".json"), entries + "\n]\n");
    }
}

} // namespace foundry
