#pragma once

#include <string>
#include <string_view>

namespace veloxa::platform {

// UTF-8 and UTF-16 (the wide strings of the Win32 calls) into each other; invalid sequences
// become U+FFFD.
std::wstring wideFromUtf8(std::string_view text);
std::string utf8FromWide(std::wstring_view text);

} // namespace veloxa::platform
