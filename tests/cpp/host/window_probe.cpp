// Test-only window: the game's window kit and link bridge showing a given address, so they can
// be driven on fixture pages served on the game's own origin. Not shipped: the game itself takes no
// arguments.
#include "browser_environment.hpp"
#include "environment.hpp"
#include "open_external.hpp"
#include "window.hpp"

#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    const bool debug = argc == 4 && std::string_view(argv[3]) == "--debug";
    if (argc != 3 && !debug) {
        std::fprintf(stderr, "usage: veloxa-window-probe DATA_FOLDER ADDRESS [--debug]\n");
        return 2;
    }
    veloxa::platform::setEnvironmentValue(veloxa::app::browserArgumentsVariable,
                                          veloxa::app::browserArguments);
    auto window = veloxa::window::createWindow({.dataFolder = argv[1],
                                                .title = "VELOXA",
                                                .width = 1280,
                                                .height = 720,
                                                .centre = true,
                                                .autoFocus = true,
                                                .debug = debug,
                                                .origin = "http://127.0.0.1:47821"});
    if (!window) {
        return 1;
    }
    veloxa::bridge::installLinkBridge(*window);
    window->navigate(argv[2]);
    window->run();
    return 0;
}
