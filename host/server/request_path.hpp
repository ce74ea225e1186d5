#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veloxa::server {

// The percent-decoded path of a request target ("/a%20b?q" gives "/a b"). The target is in
// origin form, or in absolute form naming the server's own authority ("127.0.0.1:47821"):
// "http://127.0.0.1:47821/a?q" gives "/a", and "http://127.0.0.1:47821" alone gives "/".
// Empty when the target names another authority or scheme, does not start with "/", or holds a
// malformed escape: the request is then bad.
std::optional<std::string> requestPath(std::string_view target, std::string_view authority);

} // namespace veloxa::server
