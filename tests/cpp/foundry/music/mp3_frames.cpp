#include "mp3_frames.hpp"

#include <cstring>
#include <fstream>
#include <iterator>

namespace foundry::test {

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

namespace {

std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

void readTag(const std::vector<std::uint8_t>& b, std::size_t frameEnd, Mp3Layout& m) {
    // MPEG-1 stereo: the tag follows the 4-byte header and 32 bytes of side information.
    std::size_t at = 36;
    if (frameEnd < at + 8) {
        return;
    }
    m.tag = std::string(reinterpret_cast<const char*>(&b[at]), 4);
    if (m.tag != "Info" && m.tag != "Xing") {
        m.tag.clear();
        return;
    }
    const std::uint32_t flags = be32(&b[at + 4]);
    at += 8;
    if (flags & 1) {
        m.tagFrames = long(be32(&b[at]));
        at += 4;
    }
    at += (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
    // LAME extension: 9-byte encoder name, then at offset 21 the 12-bit delay and padding.
    if (at + 24 <= frameEnd && std::memcmp(&b[at], "LAME", 4) == 0) {
        const std::uint8_t* d = &b[at + 21];
        m.delay = d[0] << 4 | d[1] >> 4;
        m.padding = (d[1] & 0xf) << 8 | d[2];
    }
}

} // namespace

Mp3Layout parseMp3(const std::vector<std::uint8_t>& b) {
    static const int kKbps[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                  112, 128, 160, 192, 224, 256, 320, 0};
    static const int kRates[4] = {44100, 48000, 32000, 0};
    Mp3Layout m;
    std::size_t at = 0;
    while (at + 4 <= b.size()) {
        const std::uint32_t h = be32(&b[at]);
        if ((h >> 21) != 0x7ff) {
            return m; // not tiled
        }
        const int version = (h >> 19) & 3, layer = (h >> 17) & 3;
        const int kbps = kKbps[(h >> 12) & 15], rate = kRates[(h >> 10) & 3];
        if (version != 3 || layer != 1 || kbps == 0 || rate == 0) {
            m.mpeg1Layer3 = false;
            return m;
        }
        const std::size_t len = std::size_t(144 * kbps * 1000 / rate + ((h >> 9) & 1));
        if (at == 0) {
            readTag(b, len, m);
        } else {
            ++m.audioFrames;
        }
        m.kbps.push_back(kbps);
        m.rates.push_back(rate);
        m.mono = m.mono || ((h >> 6) & 3) == 3;
        at += len;
    }
    m.tiled = at == b.size();
    return m;
}

} // namespace foundry::test
