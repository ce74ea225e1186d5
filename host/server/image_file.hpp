// Bytes of the executable's own read-only image (the embedded site tree) sent to a socket
// straight from the executable's file in the page cache (sendfile), rather than copied through
// the process: each copy into a socket has the kernel allocate and clear fresh pages, which on
// one core made a page of 370 KB take half as long again as a server sending from its files.
#pragma once

#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace veloxa::server {

struct ImageSlice {
    std::uint64_t offset; // in the executable's file
    std::size_t size;
};

// Where the bytes lie in the executable's file, once they have been found there equal to the
// file's; empty where they do not (bytes read from a folder) or the system offers no such send.
std::optional<ImageSlice> inImageFile(std::string_view bytes);

// Sends up to `limit` bytes from the front of the slice, like a socket's write_some: the count
// sent, or 0 with ec set (would_block when the socket's buffer is full).
std::size_t sendFromImage(boost::asio::ip::tcp::socket& socket, ImageSlice slice, std::size_t limit,
                          boost::system::error_code& ec);

} // namespace veloxa::server
