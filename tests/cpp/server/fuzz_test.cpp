#include "http_client.hpp"
#include "test_server.hpp"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace std::chrono_literals;

// The status code of the first response in `bytes`, 0 when nothing came back, -1 when what
// came back is not an HTTP/1.x response.
int firstStatus(const std::string& bytes) {
    if (bytes.empty())
        return 0;
    if (bytes.size() < 12 || !(bytes.starts_with("HTTP/1.1 ") || bytes.starts_with("HTTP/1.0 ")))
        return -1;
    return std::stoi(bytes.substr(9, 3));
}

std::string roundTrip(std::uint16_t port, const std::string& request) {
    Connection c(port);
    c.send(request);
    c.finishSending();
    return c.readToEnd();
}

TEST(MalformedRequests, GetTheHttpLayersErrorOrA404) {
    TestServer t(fixtureHandler(), 500ms);
    const std::pair<std::string, int> cases[] = {
        {"GARBAGE\r\n\r\n", 400},
        {"GET\r\n\r\n", 400},
        {"GET /a b HTTP/1.1\r\n\r\n", 400},
        {"GET / HTTP/9.9\r\n\r\n", 400},
        {"GET app HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"GET /a%zz HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nNo colon here\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nContent-Length: x\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nX: " + std::string(70000, 'a') + "\r\n\r\n", 431},
        {std::string("\0\1\2\3\r\n\r\n", 8), 400},
        // Percent-encoded climbing and NUL stay inside the tree.
        {"GET /%2e%2e/%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n", 404},
        {"GET /app/_shared/fonts.css%00.html HTTP/1.1\r\nHost: x\r\n\r\n", 404},
        {"GET /%2e%2e/app/_shared/fonts.css HTTP/1.1\r\nHost: x\r\n\r\n", 200},
        {"GET /app%2fapp_17kncpv7haq%2F HTTP/1.1\r\nHost: x\r\n\r\n", 200},
        // A header cut short by the client's end of input gets no answer.
        {"GET / HTTP/1.1\r\nHost: x\r\n", 0},
    };
    for (const auto& [request, status] : cases)
        EXPECT_EQ(firstStatus(roundTrip(t.port, request)), status) << request.substr(0, 60);
}

// Requests assembled from plausible and hostile pieces, each on its own connection.
std::string randomRequest(std::mt19937& random) {
    const char* methods[] = {"GET", "HEAD", "POST", "PUT", "DELETE", "OPTIONS", "G\tT", "", "get"};
    const char* versions[] = {"HTTP/1.1", "HTTP/1.0", "HTTP/2.0", "HTTP/1.", "", "HTTP/1.1 x"};
    const char* headers[] = {"Host: x",
                             "Connection: close",
                             "Content-Length: 3",
                             "Content-Length: -1",
                             "Transfer-Encoding: chunked",
                             "Range: bytes=5-1",
                             "Expect: 100-continue",
                             ": empty",
                             "X: \x01\x7f",
                             "Content-Length: 99999999999999999999"};
    const std::string pathBytes = "/./..%2e%2E%2f%00%zz%a?#aAppp_17knc8yw5v7\\ \t";
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };

    if (pick(8) == 0) { // pure noise
        std::string noise(pick(300), '\0');
        for (char& c : noise)
            c = static_cast<char>(pick(256));
        return noise;
    }
    std::string path = pick(2) ? "/app/app_17knc8yw5v7/" : "";
    for (std::size_t i = pick(40); i > 0; --i)
        path += pathBytes[pick(pathBytes.size())];
    std::string request = std::string(methods[pick(std::size(methods))]) + " " + path + " " +
                          versions[pick(std::size(versions))] + "\r\n";
    for (std::size_t i = pick(5); i > 0; --i)
        request += std::string(headers[pick(std::size(headers))]) + "\r\n";
    request += pick(6) ? "\r\n" : "";
    request += std::string(pick(3) == 0 ? pick(20) : 0, 'b');
    if (pick(6) == 0) // a random byte flipped anywhere
        request[pick(request.size())] = static_cast<char>(pick(256));
    return request;
}

TEST(Fuzz, RandomRequestsNeverBreakTheServer) {
    TestServer t(fixtureHandler(), 300ms);
    std::mt19937 random(20261218);
    const auto stopAt = std::chrono::steady_clock::now() + 15s;
    int sent = 0;
    for (; sent < 600 && std::chrono::steady_clock::now() < stopAt; ++sent) {
        std::string request = randomRequest(random);
        int status = firstStatus(roundTrip(t.port, request));
        // 100 comes first where a request announced a body and asked to be told to send it.
        EXPECT_TRUE(status == 0 || status == 100 || status == 200 || status == 301 ||
                    status == 302 || status == 400 || status == 404 || status == 431)
            << "status " << status << " for " << ::testing::PrintToString(request);
    }
    EXPECT_GT(sent, 100);

    Connection c(t.port);
    ASSERT_TRUE(c.send("GET /app/app_17kncpv7haq/ HTTP/1.1\r\nHost: x\r\n\r\n"));
    auto reply = c.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, fixtureFile("app/app_17kncpv7haq/index.html"));
}

} // namespace
