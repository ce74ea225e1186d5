// Reads an MP3 file's frame headers and its Info/LAME tag, independently of the encoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace foundry::test {

struct Mp3Layout {
    bool mpeg1Layer3 = true;      // every frame
    std::vector<int> rates;       // sample rate of every frame
    std::vector<int> kbps;        // bit rate of every frame
    bool mono = false;            // any frame single-channel
    bool tiled = false;           // frames cover the file exactly, no gaps or junk
    std::string tag;              // "Info" (constant rate), "Xing" or empty
    long tagFrames = -1;          // audio frames the tag counts (the tag frame excluded)
    long audioFrames = 0;         // frames found after the tag frame
    int delay = -1, padding = -1; // samples the decoder drops at the start and end
    double seconds() const { return (tagFrames * 1152.0 - delay - padding) / 44100.0; }
};

std::vector<std::uint8_t> readBytes(const std::string& path);
Mp3Layout parseMp3(const std::vector<std::uint8_t>& bytes);

} // namespace foundry::test
