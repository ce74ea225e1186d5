// What a player's hands and ears meet in a chart, counted: jacks, notes on weak sounds, lane
// movement, rhythm and hold lengths. The content report prints these and the content tests
// hold every chart to their rules.
#pragma once

#include "charts/charter.hpp"
#include "charts/onsets.hpp"

#include <vector>

namespace foundry {

struct PatternFigures {
    int jacks = 0;         // notes struck in a lane its previous note left under kJackGapMs ago
    int longestJack = 1;   // most notes in one such run, the first included
    int offSoundJacks = 0; // jacks on a sound other than the lane's previous note's
    int weakNotes = 0;     // charted times on a weak onset, or on none
    double weakShare = 0;  // of charted times
    int faintNotes = 0;    // charted times on a faint onset, or on none
    int longestSteps = 0;  // most single notes in a row moving at most one lane each time
    double medianSteps = 0;
    double eighthShare = 0;     // gaps between charted times of half a beat
    double quarterShare = 0;    // of one beat
    double restShare = 0;       // of two beats or more
    double sixteenthShare = 0;  // of a quarter beat or less
    double notesPerMoment = 0;  // entries over charted times
    double quadShare = 0;       // charted times with four notes
    int longestQuadRun = 0;     // most four-note chords in a row
    int holdLengths = 0;        // distinct hold lengths (to the 10 ms)
    double commonHoldShare = 0; // share of holds that have the most common length
};

// onsets: every onset of the song (collectOnsets over the whole file).
PatternFigures patternFigures(const std::vector<ChartNote>& notes, const std::vector<Onset>& onsets,
                              double bpm);

// Of the gaps between the song's onsets that are not faint, the share of a quarter beat or
// less: how much the music itself runs in sixteenths.
double musicSixteenthShare(const std::vector<Onset>& onsets, double bpm);

// The chart's gaps within the bars where the music runs in sixteenths (a bar holding an onset
// of a run, see Onset::run), and the share of them a sixteenth or shorter.
struct RunFigures {
    int gaps = 0;
    double sixteenthShare = 0;
};
RunFigures runFigures(const std::vector<ChartNote>& notes, const std::vector<Onset>& onsets,
                      double bpm, double beatOff);

// Expert plays the music's runs: where the music runs in sixteenths, at least this share of
// its gaps there are sixteenths (counted once it has kRunGapsCounted gaps in such bars).
inline constexpr double kExpertRunShare = 0.2;
inline constexpr int kRunGapsCounted = 16;

// Holds that mostly share one length read as one pattern: no chart ships with more than
// kMaxCommonHoldShare of its holds at one length. The hold picker aims under a third; a build
// above kUnusableHoldShare is not used at all.
inline constexpr double kMaxCommonHoldShare = 0.4;
inline constexpr double kUnusableHoldShare = 0.6;

// The music runs in sixteenths when at least this share of its onset gaps are sixteenths.
inline constexpr double kSixteenthMusic = 0.1;

// Pearson correlation; 0 when either side does not vary.
double correlation(const std::vector<double>& x, const std::vector<double>& y);

// Spearman's rank correlation (Pearson's over ranks, ties sharing their mean rank).
double rankCorrelation(const std::vector<double>& x, const std::vector<double>& y);

} // namespace foundry
