#include "browser_opener.hpp"

#include "wide_text.hpp"

#include <windows.h>

namespace veloxa::platform {

// rundll32, found through the executable search path, hands the rest of its command line to
// url.dll's FileProtocolHandler as it stands, so the address is not quoted. No handles are
// inherited, nothing waits, and a failure to start is ignored.
void openInSystemBrowser(const std::string& address) {
    std::wstring commandLine = L"rundll32 url.dll,FileProtocolHandler " + wideFromUtf8(address);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &started)) {
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    }
}

} // namespace veloxa::platform
