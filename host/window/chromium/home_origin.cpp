/*
 * Compares by prefix, then checks the one character that follows, so a longer port or host name
 * fails.
 */
#include "home_origin.hpp"

namespace veloxa::window::chromium {

bool onOrigin(std::string_view address, std::string_view origin) {
    if (!address.starts_with(origin)) {
        return false;
    }
    const std::string_view rest = address.substr(origin.size());
    return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

} // namespace veloxa::window::chromium
