// HTTP/1.1 server on an already-open listener: keep-alive, any method, HEAD without body, many
// connections at once, on one serving thread per processor the process may run on (at most 8).
// The listener has a thread of its own, so a new connection is accepted at once however busy
// the open ones keep the serving threads. Each request's header must arrive within
// Timeouts::header; a request body, or any reply (the site's, a refusal, a 100 Continue), that
// makes no progress for Timeouts::stall ends its connection, while a slow but moving transfer
// goes on at its pace. A target in absolute form is served when it names the listener's own
// authority (http://127.0.0.1:port), refused otherwise.
#pragma once

#include "server/listener.hpp"
#include "site/handler.hpp"

#include <chrono>
#include <memory>

namespace veloxa::server {

struct Timeouts {
    std::chrono::milliseconds header; // for the whole header of a request
    std::chrono::milliseconds stall;  // without a byte of progress, reading a body or writing
};

struct ServerState;

class SiteServer {
  public:
    SiteServer(Listener listener, site::Handler handler, Timeouts timeouts);
    SiteServer(const SiteServer&) = delete;
    SiteServer& operator=(const SiteServer&) = delete;
    ~SiteServer(); // closes

    // Raises the process's descriptor limit to its hard limit, then serves on background
    // threads until close(). Call once.
    void start();

    // How many threads serve connections (besides the one that accepts them).
    std::size_t servingThreads() const;

    // Closes the listener and every open connection at once, cutting transfers in flight, and
    // waits for the serving threads to end. Safe to call more than once.
    void close();

  private:
    std::unique_ptr<ServerState> state_;
};

} // namespace veloxa::server
