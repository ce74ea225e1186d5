// veloxa-serve PORT: serves the embedded site on 127.0.0.1:PORT with the game's own handler and
// server, without a window, until SIGINT or SIGTERM.
#include "server/listener.hpp"
#include "server/site_server.hpp"
#include "site/handler.hpp"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string_view>

#include <pthread.h>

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
    auto port = argc == 2 ? parsePort(argv[1]) : std::nullopt;
    if (!port) {
        std::cerr << "usage: veloxa-serve PORT\n";
        return 2;
    }
    // Block the stop signals before any thread starts, so only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    auto listener = veloxa::server::openListener(*port);
    if (!listener) {
        std::cerr << "veloxa-serve: cannot listen on 127.0.0.1:" << *port << "\n";
        return 1;
    }
    veloxa::server::SiteServer server(std::move(*listener), veloxa::site::makeHandler(), timeouts);
    server.start();
    std::cout << "listening on http://127.0.0.1:" << *port << "/" << std::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    server.close();
    return 0;
}
