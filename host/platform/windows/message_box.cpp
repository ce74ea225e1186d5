#include "message_box.hpp"

#include "wide_text.hpp"

#include <windows.h>

namespace veloxa::platform {

namespace {

using MessageBoxFunction = int(WINAPI*)(HWND, LPCWSTR, LPCWSTR, UINT);

constexpr UINT informationWithOk = 0x40; // MB_ICONINFORMATION | MB_OK

// user32 comes from the system folder only, never from beside the executable or the current
// folder, and only once a message is really shown.
MessageBoxFunction messageBoxFunction() {
    static const MessageBoxFunction function = [] {
        HMODULE user32 = LoadLibraryExW(L"user32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return user32 == nullptr ? nullptr
                                 : reinterpret_cast<MessageBoxFunction>(reinterpret_cast<void*>(
                                       GetProcAddress(user32, "MessageBoxW")));
    }();
    return function;
}

// The host's texts join their lines with line feeds; a Windows message joins them with CR LF.
std::wstring withWindowsLineEnds(const std::string& text) {
    std::string joined;
    for (const char c : text) {
        if (c == '\n') {
            joined += '\r';
        }
        joined += c;
    }
    return wideFromUtf8(joined);
}

} // namespace

void messageBox(const std::string& text, const std::string& caption) {
    if (const MessageBoxFunction show = messageBoxFunction()) {
        show(nullptr, withWindowsLineEnds(text).c_str(), wideFromUtf8(caption).c_str(),
             informationWithOk);
    }
}

} // namespace veloxa::platform
