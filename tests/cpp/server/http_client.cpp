#include "http_client.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <stdexcept>

namespace {

constexpr int receiveTimeoutSeconds = 5;

std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

Connection::Connection(std::uint16_t port, int receiveBuffer) {
    // Close-on-exec, so that a test can tell the server's own sockets from ours.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (receiveBuffer > 0)
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    timeval timeout{receiveTimeoutSeconds, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("connect failed");
}

Connection::~Connection() {
    ::close(fd_);
}

bool Connection::send(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

void Connection::finishSending() {
    ::shutdown(fd_, SHUT_WR);
}

bool Connection::fill() {
    char chunk[16384];
    ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
    if (got <= 0)
        return false;
    pending_.append(chunk, static_cast<std::size_t>(got));
    return true;
}

std::optional<Reply> Connection::readReply(bool head) {
    std::size_t end;
    while ((end = pending_.find("\r\n\r\n")) == std::string::npos)
        if (!fill())
            return std::nullopt;
    std::string header = pending_.substr(0, end + 2);
    pending_.erase(0, end + 4);

    Reply reply;
    if (!header.starts_with("HTTP/1.1 ") || header.size() < 12)
        return std::nullopt;
    reply.status = std::stoi(header.substr(9, 3));
    for (std::size_t at = header.find("\r\n") + 2; at < header.size();) {
        std::size_t lineEnd = header.find("\r\n", at);
        std::string line = header.substr(at, lineEnd - at);
        at = lineEnd + 2;
        std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            return std::nullopt;
        std::size_t valueStart = line.find_first_not_of(' ', colon + 1);
        reply.headers[lower(line.substr(0, colon))] =
            valueStart == std::string::npos ? "" : line.substr(valueStart);
    }
    if (head)
        return reply;
    auto length = reply.headers.find("content-length");
    if (length == reply.headers.end())
        return reply;
    std::size_t size = std::stoull(length->second);
    while (pending_.size() < size)
        if (!fill())
            return std::nullopt;
    reply.body = pending_.substr(0, size);
    pending_.erase(0, size);
    return reply;
}

std::string Connection::read(std::size_t limit) {
    while (pending_.size() < limit && fill()) {
    }
    std::string got = pending_.substr(0, limit);
    pending_.erase(0, got.size());
    return got;
}

std::string Connection::readToEnd() {
    return read(std::string::npos);
}

bool Connection::peerClosed() {
    char byte;
    ssize_t got = ::recv(fd_, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}
