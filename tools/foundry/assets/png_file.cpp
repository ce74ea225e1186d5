#include "assets/png_file.hpp"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace foundry {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

unsigned char byte(float v) {
    return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

} // namespace

void writePng(const std::filesystem::path& path, const Canvas& canvas) {
    std::filesystem::create_directories(path.parent_path());
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("libpng could not start");
    }
    const int n = canvas.size;
    std::vector<unsigned char> rows(static_cast<std::size_t>(n) * n * 4);
    for (std::size_t i = 0; i < canvas.px.size(); ++i) {
        const auto& p = canvas.px[i];
        const float a = p[3];
        // Stored straight (not premultiplied), as PNG expects.
        for (int k = 0; k < 3; ++k) {
            rows[i * 4 + k] = byte(a > 0 ? p[k] / a : 0);
        }
        rows[i * 4 + 3] = byte(a);
    }
    std::vector<png_bytep> rowPtrs(n);
    for (int y = 0; y < n; ++y) {
        rowPtrs[y] = rows.data() + static_cast<std::size_t>(y) * n * 4;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot encode " + path.string());
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, n, n, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rowPtrs.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
}

} // namespace foundry
