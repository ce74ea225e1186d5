// The server under load: transfers that stop moving are ended while slow ones go on, new
// connections are accepted while every serving loop is busy, and the descriptor limit is
// raised so that many local clients cannot lock the game window out.
#include "http_client.hpp"
#include "test_server.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr auto stall = 300ms;

const std::string cssPath = "/app/_shared/fonts.css";

std::string post(std::string_view path, std::size_t length) {
    return "POST " + std::string(path) +
           " HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
}

TEST(StallLimit, EndsABodyThatStopsButNotOneThatTrickles) {
    TestServer t(fixtureHandler(), 5s, stall);
    Connection stopped(t.port);
    ASSERT_TRUE(stopped.send(post(cssPath, 10) + "abc"));
    Connection trickling(t.port);
    ASSERT_TRUE(trickling.send(post(cssPath, 20)));
    for (int i = 0; i < 20; ++i) { // two seconds, one byte a tenth of a second
        std::this_thread::sleep_for(100ms);
        ASSERT_TRUE(trickling.send("x")) << i;
    }
    auto reply = trickling.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, fixtureFile(cssPath.substr(1)));
    EXPECT_EQ(stopped.readToEnd(), "");
    EXPECT_TRUE(stopped.peerClosed());
}

TEST(StallLimit, EndsADownloadThatStopsButNotOneThatCrawls) {
    TestServer t(fixtureWithBigFile(), 5s, stall);
    Connection stopped(t.port, 4096);
    ASSERT_TRUE(stopped.send(get("/big")));
    std::string stoppedStart = stopped.read(64 * 1024);
    Connection crawling(t.port, 4096);
    ASSERT_TRUE(crawling.send(get("/big")));
    std::string crawled;
    for (int i = 0; i < 100; ++i) { // two seconds, 4 KB every 20 ms
        crawled += crawling.read(4096);
        std::this_thread::sleep_for(20ms);
    }
    std::string all = crawled + crawling.read(std::string::npos);
    std::size_t bodyAt = all.find("\r\n\r\n") + 4;
    EXPECT_EQ(all.size() - bodyAt, bigBody().size());
    EXPECT_TRUE(all.compare(bodyAt, std::string::npos, bigBody()) == 0);
    // What the stopped client finds after all that is only what was in flight when it was cut.
    EXPECT_LT(stoppedStart.size() + stopped.readToEnd().size(), bigBody().size());
    EXPECT_TRUE(stopped.peerClosed());
}

// A handler that holds every request for /hold until released, keeping its loop busy.
struct HeldHandler {
    std::mutex mutex;
    std::condition_variable changed;
    int holding = 0;
    bool released = false;

    veloxa::site::Handler handler() {
        return [this, site = fixtureHandler()](std::string_view path) {
            if (path == "/hold") {
                std::unique_lock lock(mutex);
                ++holding;
                changed.notify_all();
                changed.wait_for(lock, 10s, [this] { return released; });
            }
            return site(path);
        };
    }
    void release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

TEST(Acceptor, AcceptsWhileEveryServingLoopIsBusy) {
    HeldHandler held;
    TestServer t(held.handler());
    // Connections go to the loops in turn, so this many held requests occupy all of them.
    const int loops = static_cast<int>(t.server.servingThreads());
    std::vector<std::unique_ptr<Connection>> holders;
    for (int i = 0; i < loops; ++i) {
        holders.push_back(std::make_unique<Connection>(t.port));
        ASSERT_TRUE(holders.back()->send(get("/hold")));
    }
    {
        std::unique_lock lock(held.mutex);
        ASSERT_TRUE(held.changed.wait_for(lock, 5s, [&] { return held.holding == loops; }));
    }

    const int before = openSockets();
    std::vector<std::unique_ptr<Connection>> fresh;
    for (int i = 0; i < 50; ++i)
        fresh.push_back(std::make_unique<Connection>(t.port));
    // Each accepted connection adds the server's end to the client's: 100 sockets in all.
    int now = openSockets();
    for (int wait = 0; wait < 100 && now < before + 100; ++wait) {
        std::this_thread::sleep_for(50ms);
        now = openSockets();
    }
    EXPECT_EQ(now, before + 100);

    held.release();
    for (auto& c : fresh) {
        ASSERT_TRUE(c->send(get(cssPath)));
        auto reply = c->readReply();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
    }
}

TEST(DescriptorLimit, ManySlowClientsDoNotLockOthersOut) {
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_max < 1024)
        GTEST_SKIP() << "hard descriptor limit " << limit.rlim_max << " is too low to show it";
    rlimit low = limit;
    low.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);

    TestServer t(fixtureHandler());
    rlimit raised{};
    ::getrlimit(RLIMIT_NOFILE, &raised);
    EXPECT_EQ(raised.rlim_cur, limit.rlim_max);

    // Each holds a connection open with a body that has barely begun: far more descriptors,
    // theirs and the server's, than the limit of 64 the process started with.
    std::vector<std::unique_ptr<Connection>> slow;
    for (int i = 0; i < 200; ++i) {
        slow.push_back(std::make_unique<Connection>(t.port));
        ASSERT_TRUE(slow.back()->send(post(cssPath, 1000) + "a"));
    }
    Connection window(t.port);
    ASSERT_TRUE(window.send(get(cssPath)));
    auto reply = window.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
}

} // namespace
