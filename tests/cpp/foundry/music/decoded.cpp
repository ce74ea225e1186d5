#include "decoded.hpp"

#include <cstdio>
#include <stdexcept>

namespace foundry::test {

dsp::Stereo decodeMp3(const std::string& path) {
    const std::string cmd = "ffmpeg -nostdin -v error -i '" + path + "' -f f32le -ac 2 -ar 44100 -";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) {
        throw std::runtime_error("cannot run ffmpeg");
    }
    dsp::Stereo out;
    float frame[2];
    while (std::fread(frame, sizeof frame, 1, pipe) == 1) {
        out.l.push_back(frame[0]);
        out.r.push_back(frame[1]);
    }
    if (pclose(pipe) != 0 || out.l.empty()) {
        throw std::runtime_error("ffmpeg could not decode " + path);
    }
    return out;
}

std::string genDir() {
    return VELOXA_GEN_DIR;
}

} // namespace foundry::test
