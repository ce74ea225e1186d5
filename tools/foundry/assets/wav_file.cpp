#include "assets/wav_file.hpp"

#include <fstream>
#include <stdexcept>

namespace foundry {
namespace {

void put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((v >> (8 * i)) & 0xff);
    }
}

void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}

// A chunk's body is padded to an even length; the size field leaves the pad out.
void putChunk(std::string& out, const char* id, const std::string& body) {
    out.append(id, 4);
    put32(out, static_cast<std::uint32_t>(body.size()));
    out += body;
    if (body.size() % 2 != 0) {
        out += '\0';
    }
}

std::string infoChunk(const WavInfo& info) {
    std::string body = "INFO";
    putChunk(body, "INAM", info.name + '\0');
    putChunk(body, "ISFT", info.software + '\0');
    return body;
}

} // namespace

void writeWav(const std::filesystem::path& path, int rate, const std::vector<std::int16_t>& pcm,
              const WavInfo& info) {
    std::string fmt;
    put16(fmt, 1); // PCM
    put16(fmt, 1); // mono
    put32(fmt, static_cast<std::uint32_t>(rate));
    put32(fmt, static_cast<std::uint32_t>(rate * 2));
    put16(fmt, 2);
    put16(fmt, 16);
    std::string data;
    for (const std::int16_t s : pcm) {
        put16(data, static_cast<std::uint16_t>(s));
    }
    std::string body = "WAVE";
    putChunk(body, "fmt ", fmt);
    if (!info.name.empty()) {
        putChunk(body, "LIST", infoChunk(info));
    }
    putChunk(body, "data", data);
    std::string file;
    putChunk(file, "RIFF", body);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << file;
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace foundry
