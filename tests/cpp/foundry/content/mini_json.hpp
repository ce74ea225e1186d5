// Just enough JSON reading for the tests to look at the generated files the way a page
// would: objects keep their key order, numbers keep their source text.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace foundry::test {

struct Json {
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text; // a string's value, or a number as written
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> fields;

    const Json* find(std::string_view key) const;
    const Json& operator[](std::string_view key) const; // throws when missing
};

// Throws std::runtime_error on malformed input or trailing text.
Json parseJson(std::string_view text);

std::string readFile(const std::string& path);

} // namespace foundry::test
