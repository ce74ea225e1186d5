// What a Listener holds: the acceptor and the I/O context it belongs to, which the server then
// runs.
#pragma once

#include "server/listener.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace veloxa::server {

struct ListenerState {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor{io};
};

} // namespace veloxa::server
