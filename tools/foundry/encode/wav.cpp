#include "encode/wav.hpp"

#include "dsp/rate.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace foundry {

namespace {

void put32(std::vector<char>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(char((v >> (8 * i)) & 0xff));
    }
}

void put16(std::vector<char>& b, std::uint16_t v) {
    b.push_back(char(v & 0xff));
    b.push_back(char(v >> 8));
}

std::int16_t toPcm16(float x) {
    return std::int16_t(std::lrint(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
}

} // namespace

void writeWav(const std::filesystem::path& path, const dsp::Stereo& pcm) {
    const std::uint32_t frames = std::uint32_t(pcm.l.size());
    std::vector<char> b;
    b.reserve(44 + frames * 4);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put32(b, 36 + frames * 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, 1);
    put16(b, 2);
    put32(b, dsp::kRate);
    put32(b, dsp::kRate * 4);
    put16(b, 4);
    put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, frames * 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        put16(b, std::uint16_t(toPcm16(pcm.l[i])));
        put16(b, std::uint16_t(toPcm16(pcm.r[i])));
    }
    std::ofstream f(path, std::ios::binary);
    f.write(b.data(), std::streamsize(b.size()));
    if (!f) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace foundry
