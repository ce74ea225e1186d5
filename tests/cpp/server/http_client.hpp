// A deliberately plain HTTP client over POSIX sockets for the server tests: it sends exactly the
// bytes it is given and reads with a receive timeout, so a hung server fails a test instead of
// hanging it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

struct Reply {
    int status = 0;
    std::map<std::string, std::string> headers; // names lower-cased
    std::string body;
};

class Connection {
  public:
    // receiveBuffer > 0 shrinks the socket's receive buffer before connecting.
    explicit Connection(std::uint16_t port, int receiveBuffer = 0);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    bool send(std::string_view bytes); // false once the peer has closed
    void finishSending();              // half-close: the server sees end of input

    // One response; for a HEAD request no body is read. Empty on timeout, close or garbage.
    std::optional<Reply> readReply(bool head = false);
    // Up to `limit` bytes of whatever arrives (fewer when the peer closes or goes quiet).
    std::string read(std::size_t limit);
    // Everything until the peer closes (or goes quiet past the timeout).
    std::string readToEnd();
    // True when the peer has closed or reset the connection, checked without waiting.
    bool peerClosed();

  private:
    int fd_ = -1;
    std::string pending_; // bytes received past the last reply
    bool fill();          // one recv into pending_; false on close, error or timeout
};
