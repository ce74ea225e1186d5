// How much of what was written to a socket its peer has taken. A write completes whenever the
// kernel's send buffer has room, which for a slow reader can be long after the reader last took
// bytes, or long before; the count of bytes still queued tells the two apart.
#pragma once

#include <boost/asio/ip/tcp.hpp>

#include <cstdint>

namespace veloxa::server {

// Bytes written to the socket but not yet acknowledged by the peer. 0 where the platform does
// not say, so that there a completed write counts as the peer's progress.
std::uint64_t unacknowledgedBytes(boost::asio::ip::tcp::socket& socket);

} // namespace veloxa::server
