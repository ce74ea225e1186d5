// Where the content build wrote the generated folder, and its files read back.
#pragma once

#include "mini_json.hpp"

#include <string>
#include <vector>

namespace foundry::test {

inline std::string genPath(const std::string& relative) {
    return std::string(VELOXA_GEN_DIR) + "/" + relative;
}

inline Json genJson(const std::string& relative) {
    return parseJson(readFile(genPath(relative)));
}

// The three pack pages, in pack order.
inline const std::vector<std::string>& packPages() {
    static const std::vector<std::string> pages{"app_17kncpv7haq", "app_17kncqhtjwc",
                                                "app_17knkhdw4f8"};
    return pages;
}

} // namespace foundry::test
