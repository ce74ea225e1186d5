// veloxa-serve [--root DIR] PORT (in either order): serves the site on 127.0.0.1:PORT with the
// game's own handler and server, without a window, until SIGINT or SIGTERM (on Windows, a
// console's Ctrl+C or close). The site is the one
// embedded in this executable, or with --root the folder DIR, read afresh at every request (for
// development: rebuild the site and reload the page).
#include "server/listener.hpp"
#include "server/site_server.hpp"
#include "site/folder_tree.hpp"
#include "site/handler.hpp"
#include "stop_request.hpp"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>

namespace {

constexpr veloxa::server::Timeouts timeouts{.header = std::chrono::seconds(10),
                                            .stall = std::chrono::seconds(60)};

std::optional<std::uint16_t> parsePort(std::string_view text) {
    std::uint16_t port = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (ec != std::errc() || end != text.data() + text.size() || port == 0)
        return std::nullopt;
    return port;
}

} // namespace

int main(int argc, char** argv) {
    std::optional<std::filesystem::path> root;
    std::optional<std::uint16_t> port;
    bool understood = true;
    for (int i = 1; i < argc && understood; ++i) {
        if (std::string_view(argv[i]) == "--root" && i + 1 < argc && !root)
            root = argv[++i];
        else if (!port)
            understood = (port = parsePort(argv[i])).has_value();
        else
            understood = false;
    }
    if (!understood || !port) {
        std::cerr << "usage: veloxa-serve [--root DIR] PORT\n";
        return 2;
    }
    if (root && !std::filesystem::is_directory(*root)) {
        std::cerr << "veloxa-serve: " << *root << " is not a folder\n";
        return 2;
    }
    veloxa::serve::holdStopRequests();

    auto listener = veloxa::server::openListener(*port);
    if (!listener) {
        std::cerr << "veloxa-serve: cannot listen on 127.0.0.1:" << *port << "\n";
        return 1;
    }
    std::optional<veloxa::site::FolderTree> folder;
    if (root)
        folder.emplace(*root);
    veloxa::server::SiteServer server(
        std::move(*listener),
        folder ? veloxa::site::makeHandler(*folder) : veloxa::site::makeHandler(), timeouts);
    server.start();
    std::cout << "listening on http://127.0.0.1:" << *port << "/ ("
              << (root ? "files from " + root->string() : std::string("embedded files")) << ", "
              << server.servingThreads() << " serving threads)" << std::endl;

    veloxa::serve::waitForStopRequest();
    server.close();
    return 0;
}
