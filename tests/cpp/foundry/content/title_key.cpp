#include "title_key.hpp"

#include <cctype>

namespace foundry::test {
namespace {

std::u16string utf16(const std::string& s) {
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int len = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        unsigned cp = len == 1 ? c : c & (0xff >> (len + 1));
        for (int k = 1; k < len; ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        }
        i += len;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xd800 + (cp >> 10));
            out += static_cast<char16_t>(0xdc00 + (cp & 0x3ff));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

bool stripped(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v' ||
           c == 0x3000 || c == 0xa0 || c == u'-' || c == u'[' || c == u'(' || c == u'\'' ||
           c == u'"' || c == u'「' || c == u'『';
}

std::u16string lower(std::u16string s) {
    for (char16_t& c : s) {
        if (c < 0x80) {
            c = static_cast<char16_t>(std::tolower(static_cast<int>(c)));
        }
    }
    return s;
}

} // namespace

std::u16string titleKey(const std::string& title, const std::string& sortAs) {
    if (!sortAs.empty()) {
        return lower(utf16(sortAs));
    }
    std::u16string rest = utf16(title);
    std::size_t start = 0;
    while (start < rest.size() && stripped(rest[start])) {
        ++start;
    }
    rest = rest.substr(start);
    const bool latin = !rest.empty() && rest[0] < 0x80 && std::isalpha(static_cast<int>(rest[0]));
    return latin ? lower(rest) : std::u16string(1, u'\0') + rest;
}

} // namespace foundry::test
