// Test-only window: the game's window kit and link bridge showing the address given as the one
// argument, so the bridge can be driven on a fixture page. Not shipped.
#include "open_external.hpp"
#include "window.hpp"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: veloxa-link-probe DATA_FOLDER ADDRESS\n");
        return 2;
    }
    auto window = veloxa::window::createWindow({.dataFolder = argv[1],
                                                .title = "VELOXA",
                                                .width = 1280,
                                                .height = 720,
                                                .centre = true,
                                                .autoFocus = true});
    if (!window) {
        return 1;
    }
    veloxa::bridge::installLinkBridge(*window);
    window->navigate(argv[2]);
    window->run();
    return 0;
}
