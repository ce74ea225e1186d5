// The HTTP/1.1 rules that keep one request from being read two ways: Host, Transfer-Encoding,
// Expect and folded header lines; the answer to a malformed chunked body; absolute-form targets.
#include "http_client.hpp"
#include "test_server.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The status of every response in `bytes`, in order (a 100 Continue among them).
std::vector<int> statuses(const std::string& bytes) {
    std::vector<int> found;
    std::size_t at = 0;
    while (bytes.compare(at, 7, "HTTP/1.") == 0 && at + 12 <= bytes.size()) {
        found.push_back(std::stoi(bytes.substr(at + 9, 3)));
        std::size_t headEnd = bytes.find("\r\n\r\n", at);
        if (headEnd == std::string::npos)
            break;
        std::string head = bytes.substr(at, headEnd - at);
        std::size_t length = head.find("Content-Length: ");
        at = headEnd + 4 + (length == std::string::npos ? 0 : std::stoul(head.substr(length + 16)));
    }
    return found;
}

std::vector<int> exchange(std::uint16_t port, const std::string& request) {
    Connection c(port);
    c.send(request);
    c.finishSending();
    return statuses(c.readToEnd());
}

TEST(Http11, RefusesWhatCouldBeReadTwoWays) {
    TestServer t(fixtureHandler());
    const std::string css = "GET /app/_shared/fonts.css HTTP/1.1\r\nHost: x\r\n\r\n";
    const struct {
        const char* what;
        std::string request;
        std::vector<int> answers;
    } cases[] = {
        {"1.1 without Host", "GET / HTTP/1.1\r\n\r\n", {400}},
        {"1.1 with two Hosts", "GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", {400}},
        {"1.1 with an empty Host", "GET / HTTP/1.1\r\nHost:\r\n\r\n", {302}},
        {"1.0 needs no Host", "GET / HTTP/1.0\r\n\r\n", {302}},
        // The second request hidden in what identity coding would call a body is never run.
        {"identity coding",
         "POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: identity\r\n\r\n" + css,
         {400}},
        {"chunked, then another coding",
         "POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked, gzip\r\n\r\n0\r\n\r\n" + css,
         {400}},
        {"chunked twice",
         "POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
         "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n" +
             css,
         {400}},
        {"chunked beside a length",
         "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n"
         "0\r\n\r\n" +
             css,
         {400}},
        {"chunked in 1.0", "POST / HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", {400}},
        {"a coding ending in chunked",
         "POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip, chunked\r\n\r\n"
         "3\r\nabc\r\n0\r\n\r\n" +
             css,
         {302, 200}},
        {"folded with a space", "GET / HTTP/1.1\r\nHost: x\r\nX-A: 1\r\n 2\r\n\r\n", {400}},
        {"folded with a tab", "GET / HTTP/1.1\r\nHost: x\r\nX-A: 1\r\n\t2\r\n\r\n", {400}},
        {"blank before the first field", "GET / HTTP/1.1\r\n Host: x\r\n\r\n", {400}},
        {"folded in the second of two requests sent at once",
         "GET / HTTP/1.1\r\nHost: x\r\n\r\nGET / HTTP/1.1\r\nHost: x\r\nX-A: 1\r\n 2\r\n\r\n",
         {302, 400}},
        {"a body that looks folded is only a body",
         "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n\r\n\r\n a" + css,
         {302, 200}},
        // The body came with the header; a 100 before the answer does no harm.
        {"expect continue, body sent at once",
         "POST / HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 3\r\n\r\nabc",
         {100, 302}},
        {"expect continue without a body",
         "GET / HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n\r\n",
         {302}},
        {"expect continue in 1.0",
         "POST / HTTP/1.0\r\nExpect: 100-continue\r\nContent-Length: 3\r\n\r\nabc",
         {302}},
        // A chunked body the parser cannot read is answered before the connection closes.
        {"chunk size not hexadecimal",
         "POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n" +
             css,
         {400}},
        {"chunk longer than its size",
         "POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: "
         "chunked\r\n\r\n3\r\nabcdef\r\n0\r\n\r\n" +
             css,
         {400}},
        {"chunk size past 64 bits",
         "POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
         "1ffffffffffffffff\r\n",
         {400}},
        {"a good request, then a bad chunk",
         "GET / HTTP/1.1\r\nHost: x\r\n\r\n"
         "POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n3;\x01\r\nabc\r\n",
         {302, 400}},
        // A chunked body cut short by the peer is no request to answer.
        {"chunked body cut short",
         "POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab",
         {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exchange(t.port, c.request), c.answers) << c.what;
}

TEST(Http11, ServesAnAbsoluteTargetOnlyForItsOwnAuthority) {
    TestServer t(fixtureHandler());
    const std::string ours = "127.0.0.1:" + std::to_string(t.port);
    const std::string other = "127.0.0.1:" + std::to_string(t.port == 65535 ? 1 : t.port + 1);
    const struct {
        std::string target;
        std::vector<int> answers;
    } cases[] = {
        {"http://" + ours + "/app/_shared/fonts.css", {200}},
        {"http://" + ours + "/app/app_17kncpv7haq?x=1", {301}},
        {"http://" + ours, {302}},
        {"http://" + other + "/app/_shared/fonts.css", {400}},
        {"http://localhost:" + std::to_string(t.port) + "/", {400}},
        {"https://" + ours + "/", {400}},
    };
    for (const auto& c : cases) {
        const std::string request = "GET " + c.target + " HTTP/1.1\r\nHost: x\r\n\r\n";
        EXPECT_EQ(exchange(t.port, request), c.answers) << c.target;
    }
    Connection c(t.port);
    ASSERT_TRUE(
        c.send("GET http://" + ours + "/app/_shared/fonts.css HTTP/1.1\r\nHost: x\r\n\r\n"));
    auto reply = c.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, fixtureFile("app/_shared/fonts.css"));
}

TEST(Http11, AClientThatWaitsForContinueGetsIt) {
    TestServer t(fixtureHandler());
    Connection c(t.port);
    ASSERT_TRUE(c.send("POST /app/_shared/fonts.css HTTP/1.1\r\nHost: x\r\n"
                       "Expect: 100-CONTINUE\r\nContent-Length: 5\r\n\r\n"));
    auto go = c.readReply();
    ASSERT_TRUE(go);
    EXPECT_EQ(go->status, 100);
    ASSERT_TRUE(c.send("hello"));
    auto reply = c.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body, fixtureFile("app/_shared/fonts.css"));
}

TEST(Http11, AFoldIsFoundWhenItArrivesApart) {
    TestServer t(fixtureHandler());
    Connection c(t.port);
    // The line break and the blank that makes it a fold come in separate segments.
    ASSERT_TRUE(c.send("GET / HTTP/1.1\r\nHost: x\r\nX-A: 1\r\n"));
    std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(c.send(" 2\r\n\r\n"));
    auto reply = c.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400);
}

} // namespace
