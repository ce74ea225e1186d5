#include "data_folder.hpp"

#include "environment.hpp"

#include <system_error>

namespace veloxa::platform {

FolderEnvironment currentFolderEnvironment() {
    std::error_code error;
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error) {
        temp = "/tmp";
    }
    return {environmentValue("LOCALAPPDATA"), environmentValue("XDG_DATA_HOME"),
            environmentValue("HOME"), temp};
}

std::filesystem::path browserDataFolder(const FolderEnvironment& env) {
    std::filesystem::path folder;
    if (env.localAppData) {
        folder = std::filesystem::path(*env.localAppData) / "VELOXA" / "WebView2";
    } else if (env.xdgDataHome) {
        folder = std::filesystem::path(*env.xdgDataHome) / "VELOXA" / "WebView2";
    } else if (env.home) {
        folder = std::filesystem::path(*env.home) / ".local" / "share" / "VELOXA" / "WebView2";
    } else {
        folder = env.temp / "VELOXA-webview2";
    }
    return folder.lexically_normal();
}

} // namespace veloxa::platform
