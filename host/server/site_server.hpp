// HTTP/1.1 server on an already-open listener: keep-alive, any method, HEAD without body, many
// connections at once. Each request's headers must arrive within headerLimit; nothing else is
// timed, so a slow reader may download at any pace.
#pragma once

#include "server/listener.hpp"
#include "site/handler.hpp"

#include <chrono>
#include <memory>

namespace veloxa::server {

struct ServerState;

class SiteServer {
  public:
    SiteServer(Listener listener, site::Handler handler, std::chrono::milliseconds headerLimit);
    SiteServer(const SiteServer&) = delete;
    SiteServer& operator=(const SiteServer&) = delete;
    ~SiteServer(); // closes

    // Serves on a background thread until close(). Call once.
    void start();

    // Closes the listener and every open connection at once, cutting transfers in flight, and
    // waits for the serving thread to end. Safe to call more than once.
    void close();

  private:
    std::unique_ptr<ServerState> state_;
};

} // namespace veloxa::server
