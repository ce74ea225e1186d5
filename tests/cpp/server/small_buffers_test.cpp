// Replies to peers that stop reading, with small TCP send buffers (in a network namespace of the
// test's own, so the rest of the machine keeps its settings): a refusal is cut by the
// no-progress limit like any other reply, and so is a body sent from the executable's file.
#include "http_client.hpp"
#include "test_server.hpp"

#include <gtest/gtest.h>

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto stall = 300ms;
const char* const smallBuffers = "4096 4096 4096";

// Moves this thread (and the threads it starts later: the server's) into a fresh network
// namespace with its loopback up and small TCP send buffers. False where that is not allowed.
bool enterSmallBufferNetwork() {
    if (::unshare(CLONE_NEWNET) != 0)
        return false;
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq loopback{};
    std::strcpy(loopback.ifr_name, "lo");
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &loopback) == 0;
    loopback.ifr_flags |= IFF_UP;
    up = up && ::ioctl(fd, SIOCSIFFLAGS, &loopback) == 0;
    ::close(fd);
    std::ofstream("/proc/sys/net/ipv4/tcp_wmem") << smallBuffers;
    std::string set;
    std::getline(std::ifstream("/proc/sys/net/ipv4/tcp_wmem"), set);
    return up && set == "4096\t4096\t4096";
}

bool waitForSockets(int count, std::chrono::milliseconds limit) {
    for (auto until = Clock::now() + limit; Clock::now() < until;) {
        if (openSockets() == count)
            return true;
        std::this_thread::sleep_for(5ms);
    }
    return openSockets() == count;
}

struct Trial {
    int heads = 0;
    int answered = 0;          // complete HEAD replies the peer finds once it reads
    bool refusalWhole = false; // the 400 came out whole
    std::optional<std::chrono::milliseconds> closedAfter; // the server's end, after the request
    bool allFit() const { return answered == heads && refusalWhole; }
};

Trial pipeline(std::uint16_t port, int heads) {
    Trial trial{.heads = heads};
    const int before = openSockets();
    Connection c(port, 4096);
    if (!waitForSockets(before + 2, 2s))
        return trial;
    std::string requests;
    for (int i = 0; i < heads; ++i)
        requests += "HEAD / HTTP/1.1\r\nHost: x\r\n\r\n";
    requests += "GET / HTTP/1.1\r\nHost: x\r\nX-A: 1\r\n folded\r\n\r\n";
    c.send(requests);
    const auto sent = Clock::now();
    if (waitForSockets(before + 1, 10 * stall))
        trial.closedAfter =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
    // What the server queued before its end closed still arrives.
    std::string all = c.readToEnd();
    for (std::size_t at = 0; (at = all.find("HTTP/1.1 302 ", at)) != std::string::npos; ++at)
        trial.answered += all.find("\r\n\r\n", at) != std::string::npos;
    trial.refusalWhole = all.ends_with("\r\n\r\n400 Bad Request");
    return trial;
}

// The refusal is made the write left waiting: the peer pipelines HEAD requests whose replies
// fill the buffers, then a malformed request, and never reads.
TEST(StallLimit, CutsARefusalThePeerDoesNotRead) {
    if (!enterSmallBufferNetwork())
        GTEST_SKIP() << "needs a network namespace of its own (root)";
    TestServer t(fixtureHandler(), 5s, stall);
    // Find the fewest HEADs whose replies leave no room for the whole refusal.
    int fit = 0;
    Trial first = pipeline(t.port, 1);
    int heads = 1;
    while (first.allFit() && heads < 8192) {
        fit = heads;
        heads *= 2;
        first = pipeline(t.port, heads);
    }
    Trial stuck = first;
    while (heads - fit > 1) {
        int middle = (fit + heads) / 2;
        Trial trial = pipeline(t.port, middle);
        if (trial.allFit()) {
            fit = middle;
        } else {
            heads = middle;
            stuck = trial;
        }
    }
    ASSERT_FALSE(stuck.allFit()) << "8192 HEAD replies and a refusal all fitted";
    // Every HEAD was answered in full, so the refusal was the write that waited.
    EXPECT_EQ(stuck.answered, stuck.heads);
    ASSERT_TRUE(stuck.closedAfter) << "the connection was still open after " << 10 * stall.count()
                                   << " ms, with " << stuck.heads << " HEADs";
    // Not before a whole limit without progress (the peer took its last byte after the request).
    EXPECT_GE(*stuck.closedAfter, stall);
}

TEST(StallLimit, EndsABodyFromTheImageThatStopsButNotOneThatCrawls) {
    if (!enterSmallBufferNetwork())
        GTEST_SKIP() << "needs a network namespace of its own (root)";
    TestServer t(fixtureWithImageFile(), 5s, stall);
    const int before = openSockets();
    Connection stopped(t.port, 4096);
    ASSERT_TRUE(stopped.send(get("/image")));
    std::string stoppedStart = stopped.read(8 * 1024);
    Connection crawling(t.port, 4096);
    ASSERT_TRUE(crawling.send(get("/image")));
    // 4 KB every 20 ms for 1.2 seconds, then the rest as it comes.
    std::string all;
    // What is still to come, once the header is in (no more than that is read, so the read
    // does not wait for bytes that will never come).
    const auto missing = [&] {
        std::size_t end = all.find("\r\n\r\n");
        return end == std::string::npos ? 4096 : end + 4 + imageBody().size() - all.size();
    };
    for (int i = 0; missing() > 0; ++i) {
        std::string got = crawling.read(std::min<std::size_t>(4096, missing()));
        if (got.empty())
            break; // quiet past the client's timeout: the check below says what is missing
        all += got;
        if (i < 60)
            std::this_thread::sleep_for(20ms);
    }
    // The stopped download's end of the server is closed (the crawling one's stays).
    EXPECT_TRUE(waitForSockets(before + 3, 10 * stall));
    std::size_t bodyAt = all.find("\r\n\r\n") + 4;
    EXPECT_EQ(all.size() - bodyAt, imageBody().size());
    EXPECT_TRUE(all.compare(bodyAt, std::string::npos, imageBody()) == 0);
    EXPECT_LT(stoppedStart.size() + stopped.readToEnd().size(), imageBody().size());
}

// A browser reloading mid-download leaves while the body is still going out of the file; that
// must end its connection only (a send to a peer that has gone would raise SIGPIPE, and with
// its default action end this whole process).
TEST(StallLimit, APeerLeavingMidSendEndsOnlyItsConnection) {
    if (!enterSmallBufferNetwork())
        GTEST_SKIP() << "needs a network namespace of its own (root)";
    TestServer t(fixtureWithImageFile(), 5s, stall);
    for (int i = 0; i < 5; ++i) {
        Connection leaving(t.port, 4096);
        ASSERT_TRUE(leaving.send(get("/image")));
        EXPECT_FALSE(leaving.read(8 * 1024).empty());
    } // each closes with the rest of the body unread, so the server's next send finds it gone
    std::this_thread::sleep_for(100ms);
    Connection next(t.port);
    ASSERT_TRUE(next.send(get("/app/_shared/fonts.css")));
    auto reply = next.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, fixtureFile("app/_shared/fonts.css"));
}

} // namespace
