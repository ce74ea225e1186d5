#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace veloxa::platform {

// The places the browser data folder can be rooted in, each nullopt when not known.
struct FolderEnvironment {
    std::optional<std::string> localAppData;
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;
    std::filesystem::path temp;
};

FolderEnvironment currentFolderEnvironment();

// Per-user folder of the embedded browser's profile (and so of the pages' storage). The
// temporary folder is the last resort only: scores kept there are lost at reboot.
std::filesystem::path browserDataFolder(const FolderEnvironment& env);

} // namespace veloxa::platform
