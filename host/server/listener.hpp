// The TCP listener on 127.0.0.1, opened before anything else so that a taken port can be
// reported first. While one listener holds a port, opening another on it fails.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace veloxa::server {

struct ListenerState;

class Listener {
  public:
    explicit Listener(std::unique_ptr<ListenerState> state);
    Listener(Listener&&) noexcept;
    Listener& operator=(Listener&&) noexcept;
    ~Listener();

    std::uint16_t port() const; // the bound port (useful when 0 was asked for)
    ListenerState& state() { return *state_; }

  private:
    std::unique_ptr<ListenerState> state_;
};

// Binds and listens on 127.0.0.1:port (0 picks a free port). Empty when that fails for any
// reason.
std::optional<Listener> openListener(std::uint16_t port);

} // namespace veloxa::server
