// A SiteServer on an ephemeral loopback port, started for one test and closed with it.
#pragma once

#include "fixture_tree.hpp"
#include "server/listener.hpp"
#include "server/site_server.hpp"
#include "site/handler.hpp"

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

struct TestServer {
    explicit TestServer(veloxa::site::Handler handler,
                        std::chrono::milliseconds headerLimit = std::chrono::seconds(5),
                        std::chrono::milliseconds stallLimit = std::chrono::seconds(60))
        : TestServer(veloxa::server::openListener(0).value(), std::move(handler),
                     {.header = headerLimit, .stall = stallLimit}) {}

    std::uint16_t port;
    veloxa::server::SiteServer server;

  private:
    TestServer(veloxa::server::Listener listener, veloxa::site::Handler handler,
               veloxa::server::Timeouts timeouts)
        : port(listener.port()), server(std::move(listener), std::move(handler), timeouts) {
        server.start();
    }
};

inline veloxa::site::Handler fixtureHandler() {
    return veloxa::site::makeHandler(veloxa::embed::fixtureTree());
}

// Larger than loopback socket buffers can hold, so a write is still in progress while the
// client holds back.
inline const std::string& bigBody() {
    static const std::string body = [] {
        std::string bytes(16 << 20, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
        return bytes;
    }();
    return body;
}

// The fixture site, plus /big answering with bigBody().
inline veloxa::site::Handler fixtureWithBigFile() {
    return [site = fixtureHandler()](std::string_view path) {
        return path == "/big" ? veloxa::site::Response{200, {}, bigBody()} : site(path);
    };
}

// Bytes in the test program's own read-only image, as the embedded site's are: the server sends
// such bodies from the executable's file. Larger than one piece of a response.
inline constexpr auto imageArray = [] {
    std::array<char, 300 * 1024 + 7> bytes{};
    // In rows, as the compiler counts each loop's rounds against a limit.
    for (std::size_t row = 0; row * 1024 < bytes.size(); ++row)
        for (std::size_t i = row * 1024; i < bytes.size() && i < (row + 1) * 1024; ++i)
            bytes[i] = static_cast<char>('A' + (i * 5 + i / 1000) % 26);
    return bytes;
}();

inline std::string_view imageBody() {
    return {imageArray.data(), imageArray.size()};
}

// The fixture site, plus /image answering with imageBody().
inline veloxa::site::Handler fixtureWithImageFile() {
    return [site = fixtureHandler()](std::string_view path) {
        return path == "/image" ? veloxa::site::Response{200, {}, imageBody()} : site(path);
    };
}

// Sockets this process holds, the server's and the tests' own.
inline int openSockets() {
    int sockets = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        sockets += std::filesystem::read_symlink(entry.path(), ec).string().starts_with("socket:");
    }
    return sockets;
}

inline std::string get(std::string_view path, std::string_view extra = "") {
    return "GET " + std::string(path) + " HTTP/1.1\r\nHost: x\r\n" + std::string(extra) + "\r\n";
}
