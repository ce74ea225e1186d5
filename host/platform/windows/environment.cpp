#include "environment.hpp"

#include "wide_text.hpp"

#include <windows.h>

namespace veloxa::platform {

// Both sides go through the wide Win32 calls: the C runtime's getenv keeps a narrow copy taken
// at start and does not see values set with SetEnvironmentVariableW.
std::optional<std::string> environmentValue(const char* name) {
    const std::wstring wideName = wideFromUtf8(name);
    const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size <= 1) {
        return std::nullopt; // unset (0) or empty (1, the NUL alone)
    }
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
    if (length == 0 || length >= size) {
        return std::nullopt;
    }
    value.resize(length);
    return utf8FromWide(value);
}

void setEnvironmentValue(const char* name, const std::string& value) {
    SetEnvironmentVariableW(wideFromUtf8(name).c_str(), wideFromUtf8(value).c_str());
}

} // namespace veloxa::platform
