// A SiteServer on an ephemeral loopback port, started for one test and closed with it.
#pragma once

#include "fixture_tree.hpp"
#include "server/listener.hpp"
#include "server/site_server.hpp"
#include "site/handler.hpp"

#include <chrono>

struct TestServer {
    explicit TestServer(veloxa::site::Handler handler,
                        std::chrono::milliseconds headerLimit = std::chrono::seconds(5),
                        std::chrono::milliseconds stallLimit = std::chrono::seconds(60))
        : TestServer(veloxa::server::openListener(0).value(), std::move(handler),
                     {.header = headerLimit, .stall = stallLimit}) {}

    std::uint16_t port;
    veloxa::server::SiteServer server;

  private:
    TestServer(veloxa::server::Listener listener, veloxa::site::Handler handler,
               veloxa::server::Timeouts timeouts)
        : port(listener.port()), server(std::move(listener), std::move(handler), timeouts) {
        server.start();
    }
};

inline veloxa::site::Handler fixtureHandler() {
    return veloxa::site::makeHandler(veloxa::embed::fixtureTree());
}
