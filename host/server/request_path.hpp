#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veloxa::server {

// The percent-decoded path of an origin-form request target ("/a%20b?q" gives "/a b"). Empty
// when the target does not start with "/" or holds a malformed escape: the request is then bad.
std::optional<std::string> requestPath(std::string_view target);

} // namespace veloxa::server
