#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

namespace veloxa::window::chromium {

using Json = nlohmann::json;

// The browser went away or did not answer in time.
struct ConnectionLost : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The DevTools protocol over a pipe: one JSON message per NUL-terminated text, each way.
// Commands carry a number; replies are matched by it, and events that arrive meanwhile are
// queued in arrival order for nextEvent().
class DevToolsConnection {
  public:
    DevToolsConnection(int commands, int replies) : commands_(commands), replies_(replies) {}

    // Sends a command and waits for its reply's result; throws ConnectionLost, or
    // std::runtime_error carrying the browser's message when it answers with an error.
    Json call(const std::string& method, Json params = Json::object(),
              const std::string& session = {},
              std::chrono::milliseconds timeout = std::chrono::seconds(30));

    // Sends a command whose reply nobody waits for (it is dropped when it comes).
    void send(const std::string& method, Json params = Json::object(),
              const std::string& session = {});

    // The next event, waiting up to timeout for one; nullopt when none came. Throws
    // ConnectionLost once the browser has closed the pipe.
    std::optional<Json> nextEvent(std::chrono::milliseconds timeout);

    // Moves whatever the pipe holds into the queues without waiting.
    void drain();

    // Work to do while the connection waits: whenever fd is readable, and at least every
    // 100 ms (the window keeper's X connection, which must not wait for the browser).
    void whileWaiting(int fd, std::function<void()> work);

    int fd() const { return replies_; }

  private:
    int post(const std::string& method, Json params, const std::string& session);
    bool readAvailable(std::chrono::milliseconds timeout); // false on timeout
    void take(const std::string& text);

    int commands_;
    int replies_;
    int nextId_ = 0;
    std::string partial_;
    std::deque<Json> events_;
    std::deque<Json> answers_;
    std::set<int> awaited_; // replies to other commands are dropped on arrival
    bool closed_ = false;
    int idleFd_ = -1;
    std::function<void()> idleWork_;
};

} // namespace veloxa::window::chromium
