#include "server/request_path.hpp"

#include <cctype>

namespace veloxa::server {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// An absolute-form target for our own authority becomes the origin form it stands for; any
// other target is left as it is.
std::string_view originForm(std::string_view target, std::string_view authority) {
    constexpr std::string_view scheme = "http://";
    const std::size_t restAt = scheme.size() + authority.size();
    if (target.size() < restAt || !sameLetters(target.substr(0, scheme.size()), scheme) ||
        !sameLetters(target.substr(scheme.size(), authority.size()), authority))
        return target;
    std::string_view rest = target.substr(restAt);
    // An empty path stands for "/" (a query may follow it directly).
    if (rest.empty() || rest.starts_with('?'))
        return "/";
    return rest.starts_with('/') ? rest : target;
}

} // namespace

std::optional<std::string> requestPath(std::string_view target, std::string_view authority) {
    target = originForm(target, authority);
    if (!target.starts_with('/'))
        return std::nullopt;
    std::string_view raw = target.substr(0, target.find('?'));
    std::string path;
    path.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            path += raw[i];
            continue;
        }
        int high = i + 2 < raw.size() ? hexValue(raw[i + 1]) : -1;
        int low = high >= 0 ? hexValue(raw[i + 2]) : -1;
        if (low < 0)
            return std::nullopt;
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return path;
}

} // namespace veloxa::server
