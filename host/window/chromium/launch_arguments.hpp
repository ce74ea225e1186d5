#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace veloxa::window::chromium {

struct LaunchSettings {
    std::filesystem::path dataFolder;
    int width = 0; // client area; the window keeper fits the outer size once the frame is known
    int height = 0;
    int x = 0;
    int y = 0;
    std::string startPage;      // shown first, so the window exists before the host attaches
    std::string extraArguments; // space-separated, as the embedded-browser variable holds them
    bool sandbox = true;        // off only where Chromium refuses to run with it (as root)
};

// Chromium's command line after the program name: an app window on its own profile, driven
// over the DevTools pipe, with the browser's own extras (first-run, sync, translate, crash
// restore, background traffic) switched off. Lists of --disable-features are merged into one,
// since Chromium keeps only the last copy of a repeated switch.
std::vector<std::string> launchArguments(const LaunchSettings& settings);

} // namespace veloxa::window::chromium
