#include "encode/mp3.hpp"

#include "dsp/rate.hpp"

#include <lame/lame.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace foundry {
namespace {

// Samples of the other end a loop carries beyond each of its ends: two frames, more than
// the codec's overlap reaches.
constexpr std::size_t kLoopContext = 2 * 1152;

dsp::Stereo wrapped(const dsp::Stereo& pcm) {
    const std::size_t n = pcm.l.size();
    if (n < kLoopContext) {
        throw std::invalid_argument("loop shorter than its seam context");
    }
    const auto around = [&](const std::vector<float>& x) {
        std::vector<float> out(x.end() - long(kLoopContext), x.end());
        out.insert(out.end(), x.begin(), x.end());
        out.insert(out.end(), x.begin(), x.begin() + long(kLoopContext));
        return out;
    };
    return {around(pcm.l), around(pcm.r)};
}

// CRC-16 (polynomial 0x8005, reflected, initial 0), the checksum of the LAME tag.
std::uint16_t tagCrc(const std::uint8_t* data, std::size_t n) {
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int b = 0; b < 8; ++b) {
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0xA001) : std::uint16_t(crc >> 1);
        }
    }
    return crc;
}

// Adds `extra` samples to the encoder delay and the padding written in the LAME tag of the
// first frame, and renews the tag's checksum.
void widenTrim(std::uint8_t* frame, std::size_t size, int extra) {
    // MPEG-1 stereo: the Xing (or Info) tag follows the 4-byte header and 32 bytes of side
    // information; its LAME part holds the 12-bit delay and padding 141 bytes in, the checksum at
    // 154.
    constexpr std::size_t kInfo = 36, kTrim = kInfo + 141, kCrc = kInfo + 154;
    const auto named = [&](std::string_view tag) {
        return std::string_view(reinterpret_cast<char*>(frame + kInfo), 4) == tag;
    };
    if (size < kCrc + 2 || !(named("Xing") || named("Info"))) {
        throw std::runtime_error("no Xing tag in the first frame");
    }
    std::uint8_t* d = frame + kTrim;
    const int delay = (d[0] << 4 | d[1] >> 4) + extra;
    const int padding = ((d[1] & 0xf) << 8 | d[2]) + extra;
    if (delay > 0xfff || padding > 0xfff) {
        throw std::runtime_error("loop trim does not fit the tag");
    }
    d[0] = std::uint8_t(delay >> 4);
    d[1] = std::uint8_t((delay & 0xf) << 4 | padding >> 8);
    d[2] = std::uint8_t(padding & 0xff);
    const std::uint16_t crc = tagCrc(frame, kCrc);
    frame[kCrc] = std::uint8_t(crc >> 8);
    frame[kCrc + 1] = std::uint8_t(crc & 0xff);
}

using Lame = std::unique_ptr<lame_global_flags, decltype(&lame_close)>;

Lame encoder(const Mp3Settings& s) {
    Lame lame(lame_init(), &lame_close);
    if (!lame) {
        throw std::runtime_error("lame_init failed");
    }
    lame_global_flags* gf = lame.get();
    lame_set_in_samplerate(gf, dsp::kRate);
    lame_set_out_samplerate(gf, dsp::kRate);
    lame_set_num_channels(gf, 2);
    lame_set_mode(gf, JOINT_STEREO);
    lame_set_VBR(gf, vbr_mtrh);
    lame_set_VBR_quality(gf, s.vbr);
    lame_set_quality(gf, s.quality);
    lame_set_bWriteVbrTag(gf, 1);
    if (lame_init_params(gf) < 0) {
        throw std::runtime_error("lame_init_params failed");
    }
    return lame;
}

} // namespace

int lowpassOf(const Mp3Settings& settings) {
    return lame_get_lowpassfreq(encoder(settings).get());
}

std::vector<std::uint8_t> encodeMp3(const dsp::Stereo& source, const Mp3Settings& settings,
                                    bool loop) {
    const dsp::Stereo pcm = loop ? wrapped(source) : dsp::Stereo{};
    const dsp::Stereo& in = loop ? pcm : source;
    const Lame lame = encoder(settings);
    lame_global_flags* gf = lame.get();
    std::vector<std::uint8_t> out;
    constexpr int kChunk = 8192;
    std::vector<unsigned char> buf(kChunk * 5 / 4 + 7200);
    const std::size_t n = in.l.size();
    for (std::size_t at = 0; at < n; at += kChunk) {
        const int count = int(std::min<std::size_t>(kChunk, n - at));
        const int got = lame_encode_buffer_ieee_float(gf, in.l.data() + at, in.r.data() + at, count,
                                                      buf.data(), int(buf.size()));
        if (got < 0) {
            throw std::runtime_error("lame encode failed");
        }
        out.insert(out.end(), buf.begin(), buf.begin() + got);
    }
    const int tail = lame_encode_flush(gf, buf.data(), int(buf.size()));
    if (tail < 0) {
        throw std::runtime_error("lame flush failed");
    }
    out.insert(out.end(), buf.begin(), buf.begin() + tail);
    // The first frame was reserved for the tag; now that the counts are known, fill it in.
    const std::size_t tagSize = lame_get_lametag_frame(gf, buf.data(), buf.size());
    if (tagSize == 0 || tagSize > out.size()) {
        throw std::runtime_error("lame tag frame missing");
    }
    std::copy(buf.begin(), buf.begin() + tagSize, out.begin());
    if (loop) {
        widenTrim(out.data(), tagSize, int(kLoopContext));
    }
    return out;
}

} // namespace foundry
