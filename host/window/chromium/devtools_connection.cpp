/*
 * Numbers commands, writes them as NUL-terminated JSON and sorts what comes back into two queues.
 * call() and nextEvent() both read through readAvailable(), which gathers bytes in partial_, cuts
 * out complete messages and hands them to take(). An event met while a reply is awaited is
 * therefore kept for nextEvent(). closed_ is set once the pipe ends, yet messages queued before
 * that are still given out. The queues have no lock, so one thread has to do all of this.
 */
#include "devtools_connection.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace veloxa::window::chromium {
namespace {

using Clock = std::chrono::steady_clock;

// write() may accept only part of the text; a message cut short would run into the next one.
void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw ConnectionLost("the browser stopped reading its pipe");
        }
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

// Ids start at 1, so the 0 that a missing id reads as matches no command.
int DevToolsConnection::post(const std::string& method, Json params, const std::string& session) {
    const int id = ++nextId_;
    Json message{{"id", id}, {"method", method}, {"params", std::move(params)}};
    if (!session.empty()) {
        message["sessionId"] = session;
    }
    writeAll(commands_, message.dump() + '\0');
    return id;
}

void DevToolsConnection::send(const std::string& method, Json params, const std::string& session) {
    post(method, std::move(params), session);
}

Json DevToolsConnection::call(const std::string& method, Json params, const std::string& session,
                              std::chrono::milliseconds timeout) {
    const int id = post(method, std::move(params), session);
    // Registered before the first read, since take() throws away replies whose id is not awaited.
    // Forget removes the id on every way out, exceptions included, so a reply that comes after the
    // timeout is dropped.
    awaited_.insert(id);
    struct Forget {
        std::set<int>& awaited;
        int id;
        ~Forget() { awaited.erase(id); }
    } forget{awaited_, id};
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // The queue is searched before closed_ is checked, so a reply that came just before the
        // pipe closed still counts.
        const auto answer = std::find_if(answers_.begin(), answers_.end(),
                                         [id](const Json& m) { return m.value("id", 0) == id; });
        if (answer != answers_.end()) {
            const Json reply = std::move(*answer);
            answers_.erase(answer);
            if (reply.contains("error")) {
                throw std::runtime_error(method + ": " + reply["error"].value("message", ""));
            }
            return reply.value("result", Json::object());
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (closed_ || left.count() <= 0 || !readAvailable(left)) {
            throw ConnectionLost(method + " was not answered");
        }
    }
}

std::optional<Json> DevToolsConnection::nextEvent(std::chrono::milliseconds timeout) {
    if (events_.empty() && !closed_) {
        readAvailable(timeout);
    }
    if (events_.empty()) {
        if (closed_) {
            throw ConnectionLost("the browser closed its pipe");
        }
        return std::nullopt;
    }
    Json event = std::move(events_.front());
    events_.pop_front();
    return event;
}

void DevToolsConnection::drain() {
    readAvailable(std::chrono::milliseconds(0));
}

void DevToolsConnection::whileWaiting(int fd, std::function<void()> work) {
    idleFd_ = fd;
    idleWork_ = std::move(work);
}

// With idle work set, the wait is cut into slices: 250 ms becomes 100, 100 and 50, with the work
// run after each silent one. True means that the pipe was read, not that a whole message came.
bool DevToolsConnection::readAvailable(std::chrono::milliseconds timeout) {
    constexpr auto slice = std::chrono::milliseconds(100);
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        pollfd ready[2] = {{replies_, POLLIN, 0}, {idleFd_, POLLIN, 0}};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        const auto wait = idleWork_ ? std::clamp(left, std::chrono::milliseconds(0), slice)
                                    : std::max(left, std::chrono::milliseconds(0));
        const int polled = poll(ready, idleWork_ ? 2 : 1, static_cast<int>(wait.count()));
        if (idleWork_ && (polled == 0 || (ready[1].revents & POLLIN))) {
            idleWork_();
        }
        if (polled > 0 && ready[0].revents != 0) {
            break;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
    }
    char buffer[65536];
    // Reads until EAGAIN, so replies_ has to be non-blocking; otherwise the read after the last
    // byte would hang.
    for (;;) {
        const ssize_t n = read(replies_, buffer, sizeof buffer);
        if (n > 0) {
            partial_.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN) {
            closed_ = true;
        }
        closed_ = closed_ || n == 0;
        break;
    }
    // Bytes after the last NUL begin an unfinished message and stay for the next read: with A,
    // NUL, B, NUL, C, the messages A and B are taken and C is kept.
    std::size_t start = 0;
    for (std::size_t end; (end = partial_.find('\0', start)) != std::string::npos;
         start = end + 1) {
        take(partial_.substr(start, end - start));
    }
    partial_.erase(0, start);
    return true;
}

void DevToolsConnection::take(const std::string& text) {
    Json message = Json::parse(text, nullptr, false);
    if (message.is_discarded()) {
        return;
    }
    if (message.contains("id")) {
        if (awaited_.contains(message.value("id", 0))) {
            answers_.push_back(std::move(message));
        }
    } else if (message.contains("method")) {
        events_.push_back(std::move(message));
    }
}

} // namespace veloxa::window::chromium
