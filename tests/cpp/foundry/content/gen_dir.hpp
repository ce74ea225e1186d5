// Where the content build wrote the generated folder, and its files read back.
#pragma once

#include "mini_json.hpp"

#include <map>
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

// Every pack's catalogue entries, by song id.
inline std::map<std::string, Json> catalogEntries() {
    std::map<std::string, Json> entries;
    for (const std::string& page : packPages()) {
        Json catalog = genJson("catalog/" + page + ".json");
        for (Json& e : catalog.items) {
            std::string id = e["id"].text;
            entries.emplace(std::move(id), std::move(e));
        }
    }
    return entries;
}

} // namespace foundry::test
