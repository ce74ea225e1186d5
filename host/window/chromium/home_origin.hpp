#pragma once

#include <string_view>

namespace veloxa::window::chromium {

// Whether an address lies on the origin ("http://127.0.0.1:47821"): the origin itself, or the
// origin followed by a path, query or fragment. "http://127.0.0.1:478210/" and
// "http://127.0.0.1:47821.example/" do not.
bool onOrigin(std::string_view address, std::string_view origin);

} // namespace veloxa::window::chromium
