// veloxa-message-reader [--dismiss]: waits up to 60 s for a message box captioned "VELOXA",
// prints its caption, a line feed and its text (UTF-8, its own line ends kept), and with
// --dismiss presses its OK button. Exit 1 when none shows.
#include "wide_text.hpp"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr int staticTextId = 0xFFFF; // the message text's control in a message box

std::wstring windowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const bool dismiss = argc > 1 && std::string(argv[1]) == "--dismiss";
    HWND box = nullptr;
    for (int tries = 0; tries < 600 && box == nullptr; ++tries) {
        box = FindWindowW(L"#32770", L"VELOXA"); // the dialog class of a message box
        if (box == nullptr) {
            Sleep(100);
        }
    }
    if (box == nullptr) {
        std::fputs("no message box\n", stderr);
        return 1;
    }
    const std::string out =
        veloxa::platform::utf8FromWide(windowText(box)) + "\n" +
        veloxa::platform::utf8FromWide(windowText(GetDlgItem(box, staticTextId)));
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    if (dismiss) {
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    return 0;
}
