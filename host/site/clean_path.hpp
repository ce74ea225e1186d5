#pragma once

#include <string>
#include <string_view>

namespace veloxa::site {

// The shortest lexical equivalent of a rooted path (one that begins with "/"):
//   1. repeated slashes collapse to one;
//   2. "." elements are dropped;
//   3. ".." removes the element before it, and at the root it is dropped;
//   4. the result ends in a slash only when it is the root "/".
std::string cleanPath(std::string_view rooted);

} // namespace veloxa::site
