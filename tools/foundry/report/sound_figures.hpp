// The sound figures of the content report, measured on the decoded song files as a player
// hears them: stereo image, spectrum balance, silence at both ends, the encoder's cut-off,
// and a profile of spectrum and harmony for telling how alike two songs sound.
#pragma once

#include "dsp/dynamics.hpp"

#include <array>
#include <string>
#include <vector>

namespace foundry {

struct SoundFigures {
    double lufs = 0;               // integrated loudness
    double peak = 0;               // largest sample, dBFS
    double correlation = 0;        // of left and right over the whole file (1: mono)
    double lowShare = 0;           // share of the power below 390 Hz
    std::array<double, 5> bands{}; // shares below 120 Hz, to 390 Hz, 2 kHz, 6 kHz and above
    double cutoffHz = 0;           // highest frequency whose long-term level is within 60 dB of the
                                   // loudest
    // Tonal balance: the octaves 2-4, 4-8 and 8-16 kHz, dB relative to the whole spectrum; the
    // share of 2-5 kHz in the heard (A-weighted) power of the loudest 5 % of frames (harshness);
    // the side's level against the mid's, dB.
    double presence = 0, brilliance = 0, air = 0, harshShare = 0, sideToMid = 0;
    double leadingSilence = 0, trailingSilence = 0; // seconds below -60 dBFS at each end
    // Seconds from the music's last moment within 6 dB of its usual level (400 ms windows) to
    // the first after it 30 dB under that level: how the song ends (a fade or a ring-out takes
    // long, a cut at full level none).
    double endDecay = 0;
    // Shapes of the long-term spectrum (dB in 24 bands, 40 Hz to 16 kHz) and of the harmony
    // (power per pitch class), each centred on its mean and scaled to unit length.
    std::vector<double> spectrum, chroma;
};

// The tonal-balance aims the report checks every song against.
inline constexpr double kToneSpread = 3;    // dB from the set's median, 2-4 and 4-8 kHz
inline constexpr double kHarshShare = 0.35; // of the loudest frames' power in 2-5 kHz
inline constexpr double kSideFloor = -12;   // dB, the side against the mid

SoundFigures soundFigures(const dsp::Stereo& pcm);

double endDecay(const dsp::Stereo& pcm);

// How alike two songs sound, -1 .. 1 (1: the same): the mean of the correlations of their
// spectrum shapes and of their chroma.
double similarity(const SoundFigures& a, const SoundFigures& b);

struct Neighbour {
    std::size_t index = 0;
    double similarity = 0;
};

// Each song's most similar other song.
std::vector<Neighbour> nearestNeighbours(const std::vector<SoundFigures>& songs);

// A decoded MP3 file, as 44.1 kHz stereo floats (through ffmpeg).
dsp::Stereo decodeFile(const std::string& path);

// The encoder settings of the songs, in LAME's own words, with its chosen low-pass.
std::string songEncoderSettings();

// The per-song table of these figures for the songs in genDir/audio, with the
// nearest-neighbour summary by genre.
std::string soundReport(const std::string& genDir);

} // namespace foundry
