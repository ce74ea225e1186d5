/*
 * Decodes each PNG with libpng's simplified API and appends it to one array, where a 32 by 32
 * image takes 2 + 1024 elements.
 */
#include "png_icons.hpp"

#include <png.h>

#include <cstdint>
#include <cstring>

namespace veloxa::window::chromium {

std::vector<unsigned long> iconProperty(const std::vector<std::span<const std::byte>>& images) {
    std::vector<unsigned long> property;
    for (const auto image : images) {
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&png, image.data(), image.size())) {
            continue;
        }
        png.format = PNG_FORMAT_BGRA; // in memory, a little-endian 0xAARRGGBB per pixel
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(png.width) * png.height);
        if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
            png_image_free(&png);
            continue;
        }
        // Appended only after the pixels have decoded: a size without its pixels would make a
        // reader take the next image's data for them.
        property.push_back(png.width);
        property.push_back(png.height);
        property.insert(property.end(), pixels.begin(), pixels.end());
    }
    return property;
}

} // namespace veloxa::window::chromium
