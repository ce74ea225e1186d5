#include "window_icons.hpp"

#include "embed/tree.hpp"

#include <array>
#include <string>

namespace veloxa::embed {
const Tree& windowIconTree(); // packed from the content build's icons folder
}

namespace veloxa::app {

std::vector<std::span<const std::byte>> windowIcons() {
    constexpr std::array sizes{16, 32, 48, 64, 128, 256};
    std::vector<std::span<const std::byte>> icons;
    for (const int size : sizes) {
        const embed::Entry entry =
            embed::windowIconTree().lookup("window-" + std::to_string(size) + ".png");
        if (entry.kind == embed::EntryKind::file) {
            icons.push_back(std::as_bytes(std::span(entry.bytes.data(), entry.bytes.size())));
        }
    }
    return icons;
}

} // namespace veloxa::app
