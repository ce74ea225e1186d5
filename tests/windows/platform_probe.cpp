// veloxa-platform-probe data-folder [NAME=VALUE | NAME]...: sets (or, without "=", removes) each
// variable through the wide Win32 call, then prints the browser data folder in UTF-8.
// veloxa-platform-probe open ADDRESS: hands the address to the system browser opener.
#include "browser_opener.hpp"
#include "data_folder.hpp"
#include "wide_text.hpp"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The arguments as the system has them, wide: the narrow ones pass through the code page.
std::vector<std::string> arguments() {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> utf8;
    for (int i = 1; i < count; ++i) {
        utf8.push_back(veloxa::platform::utf8FromWide(wide[i]));
    }
    LocalFree(wide);
    return utf8;
}

} // namespace

int main() {
    using namespace veloxa::platform;
    const std::vector<std::string> args = arguments();
    if (args.size() == 2 && args[0] == "open") {
        openInSystemBrowser(args[1]);
        return 0;
    }
    if (args.empty() || args[0] != "data-folder") {
        std::fputs(
            "usage: veloxa-platform-probe data-folder [NAME=VALUE | NAME]... | open ADDRESS\n",
            stderr);
        return 2;
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::size_t equals = args[i].find('=');
        const std::wstring name = wideFromUtf8(args[i].substr(0, equals));
        const std::wstring value =
            equals == std::string::npos ? L"" : wideFromUtf8(args[i].substr(equals + 1));
        SetEnvironmentVariableW(name.c_str(),
                                equals == std::string::npos ? nullptr : value.c_str());
    }
    const std::string folder =
        utf8FromWide(browserDataFolder(currentFolderEnvironment()).wstring());
    std::fwrite(folder.data(), 1, folder.size(), stdout);
    return 0;
}
