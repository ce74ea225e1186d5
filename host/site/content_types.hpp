#pragma once

#include <optional>
#include <string_view>

namespace veloxa::site {

// The Content-Type for a file name, by its lower-cased extension (the part from the last "."
// when no "/" follows it). Empty when the name has no extension or one outside the table.
std::optional<std::string_view> contentTypeFor(std::string_view name);

} // namespace veloxa::site
