// Closes a connection whose peer stops taking a response: while a response is being written,
// the bytes the peer has taken are looked at a few times per limit, and when that count has not
// moved for a whole limit the socket is closed, which ends the write in progress. A download
// that moves, however slowly, is never cut.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <cstdint>
#include <memory>

namespace veloxa::server {

class StallWatch {
  public:
    StallWatch(boost::asio::ip::tcp::socket& socket, std::chrono::milliseconds limit);
    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;
    ~StallWatch(); // stops watching

    void wrote(std::size_t bytes); // counts bytes handed to the socket

    struct State;

  private:
    std::shared_ptr<State> state_; // shared with the timer's pending wait, which may outlive us
};

} // namespace veloxa::server
