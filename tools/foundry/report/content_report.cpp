#include "report/content_report.hpp"

#include "charts/chart_figures.hpp"
#include "charts/chart_shape.hpp"
#include "charts/onsets.hpp"
#include "charts/strain.hpp"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <set>

namespace foundry {
namespace {

void line(std::ostream& out, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    out << text << "\n";
}

struct Row {
    const SongPlan* plan = nullptr;
    const Chart* chart = nullptr;
    StrainFigures strain;
    PatternFigures pattern;
    double hand = 0; // the busier hand's 95th-percentile density
    double music16 = 0;
    RunFigures runs; // the chart's sixteenths where the music runs
    int holds = 0;
};

void writeChartRow(std::ostream& out, const Row& r) {
    const StrainFigures& s = r.strain;
    const PatternFigures& p = r.pattern;
    line(out,
         "%-11s %-6s lv %2d  rating %5.2f  peak/rating %4.2f  density %4.2f  2s peak %5.2f "
         "(%4.2fx)  jacks %3d (run %d, off-sound %d)  weak %4.1f%%  steps max %3d med %4.1f  "
         "8th %4.1f%% quarter %4.1f%% rest %4.1f%%  holds %2d (%2d lengths, top %3.0f%%)  "
         "entries %4zu  per moment %4.2f  quads %4.1f%% (run %d)  16th %4.1f%% (music %4.1f%%)  "
         "hand p95 %4.2f  16th in runs %4.1f%% (%d gaps)",
         r.plan->id.c_str(), r.chart->diff.c_str(), r.chart->level, s.rating,
         s.rating > 0 ? s.peak / s.rating : 0.0, s.meanDensity, s.peakDensity,
         s.meanDensity > 0 ? s.peakDensity / s.meanDensity : 0.0, p.jacks, p.longestJack,
         p.offSoundJacks, 100 * p.weakShare, p.longestSteps, p.medianSteps, 100 * p.eighthShare,
         100 * p.quarterShare, 100 * p.restShare, r.holds, p.holdLengths, 100 * p.commonHoldShare,
         r.chart->notes.size(), p.notesPerMoment, 100 * p.quadShare, p.longestQuadRun,
         100 * p.sixteenthShare, 100 * r.music16, r.hand, 100 * r.runs.sixteenthShare, r.runs.gaps);
}

// Per pack and difficulty: spread of ratings, levels used, how levels follow the model.
void writeGroups(std::ostream& out, const std::vector<Row>& rows) {
    std::map<std::pair<int, int>, std::vector<const Row*>> groups;
    for (const Row& r : rows) {
        const int diff =
            int(std::find(kDiffKeys.begin(), kDiffKeys.end(), r.chart->diff) - kDiffKeys.begin());
        groups[{r.plan->pack, diff}].push_back(&r);
    }
    line(out, "\npack diff    charts  rating range    levels used  corr(lv,rating) "
              "corr(lv,density)  max 2s peak  max weak  jacks  rank(lv,rating) rank(lv,hand)  "
              "per moment  quads  quad run  top hold  16th (music)  16th (runs)");
    for (const auto& [at, list] : groups) {
        std::vector<double> lv, rating, density, hand;
        double perMoment = 0;
        double quads = 0;
        int quadRun = 0;
        double topHold = 0;
        double sixteenths = 1;
        bool music16 = false;
        double inRuns = 1;
        bool runs = false;
        std::set<int> used;
        double peak = 0;
        double weak = 0;
        int jacks = 0;
        for (const Row* r : list) {
            lv.push_back(r->chart->level);
            rating.push_back(r->strain.rating);
            density.push_back(r->strain.meanDensity);
            hand.push_back(r->hand);
            perMoment = std::max(perMoment, r->pattern.notesPerMoment);
            quads = std::max(quads, r->pattern.quadShare);
            quadRun = std::max(quadRun, r->pattern.longestQuadRun);
            topHold = std::max(topHold, r->pattern.commonHoldShare);
            if (r->music16 >= kSixteenthMusic) {
                sixteenths = std::min(sixteenths, r->pattern.sixteenthShare);
                music16 = true;
            }
            if (r->runs.gaps >= kRunGapsCounted) {
                inRuns = std::min(inRuns, r->runs.sixteenthShare);
                runs = true;
            }
            used.insert(r->chart->level);
            peak = std::max(peak, r->strain.peakDensity / r->strain.meanDensity);
            weak = std::max(weak, r->pattern.weakShare);
            jacks += r->pattern.jacks;
        }
        const Range range = diffShape(at.first, at.second).level;
        line(out,
             "%4d %-7s %6zu  %5.2f - %5.2f   %2zu of %2d     %6.3f          %6.3f"
             "            %4.2fx       %4.1f%%   %5d  %6.3f          %6.3f         "
             "max %4.2f   %4.1f%%  %2d        %3.0f%%     %-12s  %s",
             at.first, std::string(kDiffKeys[at.second]).c_str(), list.size(),
             *std::min_element(rating.begin(), rating.end()),
             *std::max_element(rating.begin(), rating.end()), used.size(), range.hi - range.lo + 1,
             correlation(lv, rating), correlation(lv, density), peak, 100 * weak, jacks,
             rankCorrelation(lv, rating), rankCorrelation(lv, hand), perMoment, 100 * quads,
             quadRun, 100 * topHold,
             music16 ? ("min " + std::to_string(int(std::lround(100 * sixteenths))) + "%").c_str()
                     : "-",
             runs ? ("min " + std::to_string(int(std::lround(100 * inRuns))) + "%").c_str() : "-");
    }
}

// Pairs that break the order the levels promise: within a song a harder difficulty rated or
// levelled no higher, within a pack a higher level rated lower.
void writeInversions(std::ostream& out, const std::vector<Row>& rows) {
    int songFaults = 0;
    int packFaults = 0;
    int denseFaults = 0;
    for (std::size_t a = 0; a < rows.size(); ++a) {
        for (std::size_t b = 0; b < rows.size(); ++b) {
            const Row& x = rows[a];
            const Row& y = rows[b];
            if (x.plan == y.plan && b == a + 1 &&
                (y.strain.rating <= x.strain.rating || y.chart->level <= x.chart->level)) {
                ++songFaults;
            }
            if (x.plan->pack == y.plan->pack && x.chart->level > y.chart->level &&
                x.strain.rating < y.strain.rating) {
                ++packFaults;
            }
            if (x.plan->pack == y.plan->pack && x.chart->level >= y.chart->level + 3 &&
                x.hand < y.hand) {
                ++denseFaults;
            }
        }
    }
    line(out,
         "\nsongs' difficulties out of order: %d; pack pairs whose higher level is easier: %d; "
         "pack pairs three or more levels apart whose higher level has the lighter busier hand: "
         "%d",
         songFaults, packFaults, denseFaults);
}

} // namespace

void writeReport(std::ostream& out, const std::vector<SongPlan>& plans,
                 const std::vector<Score>& scores, const std::vector<ChartSet>& charts,
                 const std::string& soundTable, const std::string& only) {
    std::vector<Row> rows;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const Score& score = scores[i];
        const std::vector<Onset> onsets =
            collectOnsets(score, 0, static_cast<int>(std::lround(score.dur * 1000)));
        for (const Chart& c : charts[i].charts) {
            Row r{&plans[i], &c, strainFigures(c.notes),
                  patternFigures(c.notes, onsets, score.bpm)};
            r.hand = busierHandDensity(c.notes);
            r.music16 = musicSixteenthShare(onsets, score.bpm);
            r.runs = runFigures(c.notes, onsets, score.bpm, score.beatOff);
            r.holds = int(std::count_if(c.notes.begin(), c.notes.end(),
                                        [](const ChartNote& n) { return n.hold > 0; }));
            if (only.empty() || only == plans[i].id) {
                writeChartRow(out, r);
            }
            rows.push_back(r);
        }
    }
    out << (soundTable.empty() ? "(sound figures are measured on the rendered files; none given)\n"
                               : soundTable);
    writeGroups(out, rows);
    writeInversions(out, rows);
}

} // namespace foundry
