#include "data_folder.hpp"

#include "environment.hpp"

#include <system_error>

namespace veloxa::platform {

namespace {

// The environment's texts are UTF-8; a path made from a plain std::string would take them in
// the narrow code page on Windows (a Chinese user name became a broken folder), so it is built
// from the decoded characters, wide on Windows.
std::filesystem::path pathFromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

} // namespace

FolderEnvironment currentFolderEnvironment() {
    std::error_code error;
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error) {
        temp = "/tmp";
    }
#ifdef _WIN32
    // Windows has the one per-user root; the XDG and home fallbacks are Linux's.
    return {environmentValue("LOCALAPPDATA"), std::nullopt, std::nullopt, temp};
#else
    return {environmentValue("LOCALAPPDATA"), environmentValue("XDG_DATA_HOME"),
            environmentValue("HOME"), temp};
#endif
}

std::filesystem::path browserDataFolder(const FolderEnvironment& env) {
    std::filesystem::path folder;
    if (env.localAppData) {
        folder = pathFromUtf8(*env.localAppData) / "VELOXA" / "WebView2";
    } else if (env.xdgDataHome) {
        folder = pathFromUtf8(*env.xdgDataHome) / "VELOXA" / "WebView2";
    } else if (env.home) {
        folder = pathFromUtf8(*env.home) / ".local" / "share" / "VELOXA" / "WebView2";
    } else {
        folder = env.temp / "VELOXA-webview2";
    }
    return folder.lexically_normal();
}

} // namespace veloxa::platform
