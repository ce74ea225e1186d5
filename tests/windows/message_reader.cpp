// veloxa-message-reader COUNT [DISMISS]: waits up to 60 s until COUNT message boxes captioned
// "VELOXA" show, prints each as its caption, a line feed and its text (UTF-8, its own line ends
// kept), the boxes separated by form feeds, and presses OK on every box whose text begins with
// DISMISS. Exit 1 when fewer show.
#include "wide_text.hpp"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int staticTextId = 0xFFFF; // the message text's control in a message box

std::wstring windowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

BOOL CALLBACK collect(HWND window, LPARAM boxes) {
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    // #32770 is the dialog class a message box is made of.
    if (std::wstring(className) == L"#32770" && windowText(window) == L"VELOXA" &&
        IsWindowVisible(window)) {
        reinterpret_cast<std::vector<HWND>*>(boxes)->push_back(window);
    }
    return TRUE;
}

std::vector<HWND> messageBoxes() {
    std::vector<HWND> boxes;
    EnumWindows(collect, reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

} // namespace

int main(int argc, char** argv) {
    using veloxa::platform::utf8FromWide;
    using veloxa::platform::wideFromUtf8;
    if (argc < 2) {
        std::fputs("usage: veloxa-message-reader COUNT [DISMISS]\n", stderr);
        return 2;
    }
    const std::size_t count = std::stoul(argv[1]);
    // The prefix comes wide from the system, not through the code page.
    int wideCount = 0;
    LPWSTR* wideArgs = CommandLineToArgvW(GetCommandLineW(), &wideCount);
    const std::wstring dismiss = wideCount > 2 ? wideArgs[2] : L"";
    LocalFree(wideArgs);

    std::vector<HWND> boxes;
    for (int tries = 0; tries < 600 && (boxes = messageBoxes()).size() < count; ++tries) {
        Sleep(100);
    }
    if (boxes.size() < count) {
        std::fprintf(stderr, "%zu message boxes, not %zu\n", boxes.size(), count);
        return 1;
    }
    _setmode(_fileno(stdout), _O_BINARY); // the text's own CR LF, not a translation
    std::string out;
    for (HWND box : boxes) {
        const std::wstring text = windowText(GetDlgItem(box, staticTextId));
        out +=
            (out.empty() ? "" : "\f") + utf8FromWide(windowText(box)) + "\n" + utf8FromWide(text);
        if (!dismiss.empty() && text.starts_with(dismiss)) {
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
