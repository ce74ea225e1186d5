#include "encode/mp3.hpp"

#include "dsp/rate.hpp"

#include <lame/lame.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace foundry {

std::vector<std::uint8_t> encodeMp3(const dsp::Stereo& pcm, int kbps, int quality) {
    std::unique_ptr<lame_global_flags, decltype(&lame_close)> lame(lame_init(), &lame_close);
    if (!lame) {
        throw std::runtime_error("lame_init failed");
    }
    lame_global_flags* gf = lame.get();
    lame_set_in_samplerate(gf, dsp::kRate);
    lame_set_out_samplerate(gf, dsp::kRate);
    lame_set_num_channels(gf, 2);
    lame_set_mode(gf, JOINT_STEREO);
    lame_set_VBR(gf, vbr_off);
    lame_set_brate(gf, kbps);
    lame_set_quality(gf, quality);
    lame_set_bWriteVbrTag(gf, 1);
    if (lame_init_params(gf) < 0) {
        throw std::runtime_error("lame_init_params failed");
    }
    std::vector<std::uint8_t> out;
    constexpr int kChunk = 8192;
    std::vector<unsigned char> buf(kChunk * 5 / 4 + 7200);
    const std::size_t n = pcm.l.size();
    for (std::size_t at = 0; at < n; at += kChunk) {
        const int count = int(std::min<std::size_t>(kChunk, n - at));
        const int got = lame_encode_buffer_ieee_float(gf, pcm.l.data() + at, pcm.r.data() + at,
                                                      count, buf.data(), int(buf.size()));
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
    return out;
}

} // namespace foundry
