#include "stall_watch.hpp"

#include "send_queue.hpp"

namespace veloxa::server {

namespace {

// How often progress is looked at: a stalled connection is closed at least one limit and less
// than one and a half after the peer last took a byte.
constexpr int checksPerLimit = 4;

std::int64_t queued(boost::asio::ip::tcp::socket& socket) {
    return static_cast<std::int64_t>(unacknowledgedBytes(socket));
}

} // namespace

struct StallWatch::State {
    boost::asio::ip::tcp::socket* socket; // null once the watch has ended
    std::chrono::milliseconds limit;
    boost::asio::steady_timer timer;
    // Signed: bytes of an earlier response may still be queued when the watch starts.
    std::int64_t written = 0;
    std::int64_t taken = 0; // by the peer, at the last look
    std::chrono::steady_clock::time_point lastProgress = std::chrono::steady_clock::now();
};

namespace {

void look(const std::shared_ptr<StallWatch::State>& state);

void scheduleLook(const std::shared_ptr<StallWatch::State>& state) {
    state->timer.expires_after(state->limit / checksPerLimit);
    state->timer.async_wait([state](const boost::system::error_code& ec) {
        if (!ec && state->socket)
            look(state);
    });
}

void look(const std::shared_ptr<StallWatch::State>& state) {
    auto now = std::chrono::steady_clock::now();
    std::int64_t taken = state->written - queued(*state->socket);
    if (taken != state->taken) {
        state->taken = taken;
        state->lastProgress = now;
    } else if (now - state->lastProgress >= state->limit) {
        boost::system::error_code ignored;
        state->socket->close(ignored);
        return;
    }
    scheduleLook(state);
}

} // namespace

StallWatch::StallWatch(boost::asio::ip::tcp::socket& socket, std::chrono::milliseconds limit)
    : state_(new State{&socket, limit, boost::asio::steady_timer(socket.get_executor())}) {
    state_->taken = -queued(socket);
    scheduleLook(state_);
}

StallWatch::~StallWatch() {
    state_->socket = nullptr;
    state_->timer.cancel();
}

void StallWatch::wrote(std::size_t bytes) {
    state_->written += static_cast<std::int64_t>(bytes);
}

} // namespace veloxa::server
