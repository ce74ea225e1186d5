#include "http_client.hpp"
#include "server/image_file.hpp"
#include "test_server.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
TEST(SiteServer, KeepsAConnectionAliveAcrossRequests) {
    TestServer t(fixtureHandler());
    Connection c(t.port);
    ASSERT_TRUE(c.send(get("/app/app_17kncpv7haq/") + get("/missing") +
                       get("/app/app_17knc8yw5v7/end/skeai.mp3")));
    auto page = c.readReply(), missing = c.readReply(), song = c.readReply();
    ASSERT_TRUE(page && missing && song);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body, fixtureFile("app/app_17kncpv7haq/index.html"));
    EXPECT_EQ(page->headers["content-type"], "text/html; charset=utf-8");
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(missing->body, "404 page not found\n");
    EXPECT_EQ(song->headers["content-type"], "audio/mpeg");
    EXPECT_EQ(song->body, fixtureFile("app/app_17knc8yw5v7/end/skeai.mp3"));

    // The query is dropped before the handler sees the path, so the redirect does not carry it.
    ASSERT_TRUE(c.send(get("/app/app_17kncpv7haq?from=hub&x=/..")));
    auto folder = c.readReply();
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->status, 301);
    EXPECT_EQ(folder->headers["location"], "/app/app_17kncpv7haq/");

    ASSERT_TRUE(c.send(get("/", "Connection: close\r\n")));
    auto last = c.readReply();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->status, 302);
    EXPECT_EQ(last->headers["location"], "/app/app_17knc8yw5v7/");
    EXPECT_EQ(c.readToEnd(), "");
    EXPECT_TRUE(c.peerClosed());
}

TEST(SiteServer, ClosesAfterAnHttp10Request) {
    TestServer t(fixtureHandler());
    Connection c(t.port);
    ASSERT_TRUE(c.send("GET /app/_shared/fonts.css HTTP/1.0\r\n\r\n"));
    std::string all = c.readToEnd();
    EXPECT_TRUE(all.starts_with("HTTP/1.0 200 OK\r\n")) << all;
    EXPECT_TRUE(all.ends_with("\r\n\r\n" + fixtureFile("app/_shared/fonts.css"))) << all;
}

TEST(SiteServer, HeadGivesTheLengthButNoBody) {
    TestServer t(fixtureHandler());
    Connection c(t.port);
    ASSERT_TRUE(c.send("HEAD /app/app_17knc8yw5v7/end/skeai.mp3 HTTP/1.1\r\nHost: x\r\n\r\n"
                       "HEAD /nothing HTTP/1.1\r\nHost: x\r\n\r\n" +
                       get("/app/_shared/fonts.css")));
    auto song = c.readReply(true), missing = c.readReply(true), css = c.readReply();
    ASSERT_TRUE(song && missing && css);
    EXPECT_EQ(song->status, 200);
    EXPECT_EQ(song->headers["content-length"],
              std::to_string(fixtureFile("app/app_17knc8yw5v7/end/skeai.mp3").size()));
    EXPECT_EQ(song->headers["cache-control"], "no-cache");
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(missing->headers["content-length"], "19");
    // Had either HEAD carried a body, this reply would not parse as the style sheet.
    EXPECT_EQ(css->status, 200);
    EXPECT_EQ(css->body, fixtureFile("app/_shared/fonts.css"));
}

TEST(SiteServer, AnswersPostAndRangeRequestsAsPlainGets) {
    TestServer t(fixtureHandler());
    Connection c(t.port);
    const std::string path = "/app/app_17knc8yw5v7/end/skeai.mp3";
    ASSERT_TRUE(c.send("POST " + path + " HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\na=1&b" +
                       "POST " + path +
                       " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                       "3\r\nabc\r\n0\r\n\r\n" +
                       get(path, "Range: bytes=0-1\r\n")));
    for (int i = 0; i < 3; ++i) {
        auto reply = c.readReply();
        ASSERT_TRUE(reply) << i;
        EXPECT_EQ(reply->status, 200) << i;
        EXPECT_EQ(reply->body, fixtureFile(path.substr(1))) << i;
        EXPECT_EQ(reply->headers.count("content-range"), 0u) << i;
    }
}

TEST(SiteServer, CutsAHeaderThatTricklesPastTheLimit) {
    TestServer t(fixtureHandler(), 300ms);
    Connection slow(t.port);
    ASSERT_TRUE(slow.send("GET / HTTP/1.1\r\n"));
    bool cut = false;
    // Each line arrives well within the limit; only the header as a whole is late.
    for (int line = 0; line < 100 && !cut; ++line) {
        std::this_thread::sleep_for(50ms);
        cut = !slow.send("X-Slow: 1\r\n") || slow.peerClosed();
    }
    EXPECT_TRUE(cut);
    EXPECT_EQ(slow.readToEnd().find("HTTP/1.1"), std::string::npos);

    Connection next(t.port);
    ASSERT_TRUE(next.send(get("/")));
    auto reply = next.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 302);
}

TEST(SiteServer, LetsASlowReaderDownloadAtItsOwnPace) {
    TestServer t(fixtureWithBigFile(), 200ms);
    Connection c(t.port, 4096);
    ASSERT_TRUE(c.send(get("/big", "Connection: close\r\n")));
    std::string start = c.read(64 * 1024);
    std::this_thread::sleep_for(1s); // five header limits with the transfer stalled
    std::string all = start + c.readToEnd();
    std::size_t bodyAt = all.find("\r\n\r\n");
    ASSERT_NE(bodyAt, std::string::npos);
    EXPECT_EQ(all.size() - bodyAt - 4, bigBody().size());
    EXPECT_TRUE(all.substr(bodyAt + 4) == bigBody());
}

TEST(SiteServer, ServesManyClientsAtOnce) {
    TestServer t(fixtureWithBigFile());
    // A client stuck halfway through its header and a stalled download hold their
    // connections while the others are served.
    Connection stuck(t.port);
    ASSERT_TRUE(stuck.send("GET /app/app_17knkhdw4f8/ HT"));
    Connection download(t.port, 4096);
    ASSERT_TRUE(download.send(get("/big")));
    ASSERT_FALSE(download.read(1024).empty());

    const std::pair<const char*, std::string> files[] = {
        {"/app/app_17kncpv7haq/", fixtureFile("app/app_17kncpv7haq/index.html")},
        {"/app/_shared/fonts.css", fixtureFile("app/_shared/fonts.css")},
        {"/a.b/c", fixtureFile("a.b/c")}};
    std::atomic<int> good = 0;
    std::vector<std::thread> clients;
    for (int client = 0; client < 8; ++client)
        clients.emplace_back([&] {
            Connection c(t.port);
            for (int i = 0; i < 25; ++i) {
                const auto& [path, bytes] = files[i % 3];
                auto reply = c.send(get(path)) ? c.readReply() : std::nullopt;
                good += reply && reply->status == 200 && reply->body == bytes;
            }
        });
    for (auto& client : clients)
        client.join();
    EXPECT_EQ(good, 8 * 25);

    ASSERT_TRUE(stuck.send("TP/1.1\r\nHost: x\r\n\r\n"));
    auto page = stuck.readReply();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body, fixtureFile("app/app_17knkhdw4f8/index.html"));
}

TEST(SiteServer, CloseCutsTransfersAndConnectionsAtOnce) {
    auto t = std::make_unique<TestServer>(fixtureWithBigFile());
    Connection download(t->port, 4096);
    ASSERT_TRUE(download.send(get("/big")));
    std::string start = download.read(64 * 1024);
    ASSERT_EQ(start.size(), 64u * 1024);
    Connection idle(t->port);
    ASSERT_TRUE(idle.send(get("/")));
    ASSERT_TRUE(idle.readReply());

    t->server.close();
    EXPECT_LT(start.size() + download.readToEnd().size(), bigBody().size());
    EXPECT_EQ(idle.readToEnd(), "");
    EXPECT_TRUE(idle.peerClosed());
    EXPECT_THROW(Connection{t->port}, std::runtime_error);
    t->server.close(); // a second close is harmless
}

TEST(SiteServer, KeepsItsSocketsOutOfChildProcesses) {
    TestServer t(fixtureHandler());
    Connection c(t.port);
    ASSERT_TRUE(c.send(get("/")));
    ASSERT_TRUE(c.readReply()); // the server now holds the listener and one connection
    int sockets = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (!std::filesystem::read_symlink(entry.path(), ec).string().starts_with("socket:"))
            continue;
        ++sockets;
        int descriptor = std::stoi(entry.path().filename().string());
        EXPECT_TRUE(::fcntl(descriptor, F_GETFD) & FD_CLOEXEC) << "descriptor " << descriptor;
    }
    EXPECT_GE(sockets, 3);
}

TEST(SiteServer, SendsABodyFromTheExecutableFileWhole) {
    // Bytes of the image are found in the file; a copy of them on the heap is not.
    const auto slice = veloxa::server::inImageFile(imageBody());
    ASSERT_TRUE(slice);
    EXPECT_EQ(slice->size, imageBody().size());
    const std::string copy(imageBody());
    EXPECT_FALSE(veloxa::server::inImageFile(copy));

    TestServer t(fixtureWithImageFile());
    Connection c(t.port);
    ASSERT_TRUE(c.send(get("/image") + "HEAD /image HTTP/1.1\r\nHost: x\r\n\r\n" + get("/image") +
                       get("/app/_shared/fonts.css")));
    auto first = c.readReply();
    auto head = c.readReply(true);
    auto second = c.readReply();
    auto css = c.readReply();
    ASSERT_TRUE(first && head && second && css);
    EXPECT_TRUE(first->body == imageBody());
    EXPECT_EQ(head->headers["content-length"], std::to_string(imageBody().size()));
    EXPECT_TRUE(second->body == imageBody());
    EXPECT_EQ(css->body, fixtureFile("app/_shared/fonts.css"));
}

std::size_t threadsOfThisProcess() {
    auto tasks = std::filesystem::directory_iterator("/proc/self/task");
    return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

// As `taskset -c` does for a whole process: the server started on this thread sizes itself by
// the processors it may use, not by the machine's count.
TEST(SiteServer, StartsAServingThreadForEachProcessorItMayUse) {
    cpu_set_t original;
    ASSERT_EQ(::sched_getaffinity(0, sizeof original, &original), 0);
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &original))
            allowed.push_back(cpu);
    for (std::size_t cpus : {std::size_t{1}, std::size_t{3}, allowed.size()}) {
        if (cpus > allowed.size())
            continue;
        cpu_set_t set;
        CPU_ZERO(&set);
        for (std::size_t i = 0; i < cpus; ++i)
            CPU_SET(allowed[i], &set);
        ASSERT_EQ(::sched_setaffinity(0, sizeof set, &set), 0);
        const std::size_t before = threadsOfThisProcess();
        {
            TestServer t(fixtureHandler());
            const std::size_t serving = std::min<std::size_t>(cpus, 8);
            EXPECT_EQ(t.server.servingThreads(), serving) << cpus << " processors";
            // The serving threads and the one that accepts.
            EXPECT_EQ(threadsOfThisProcess(), before + serving + 1) << cpus << " processors";
            Connection c(t.port);
            ASSERT_TRUE(c.send(get("/")));
            auto reply = c.readReply();
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->status, 302);
        }
        ASSERT_EQ(::sched_setaffinity(0, sizeof original, &original), 0);
    }
}

TEST(Listener, ASecondListenerOnTheSamePortFails) {
    auto first = veloxa::server::openListener(0);
    ASSERT_TRUE(first);
    const std::uint16_t port = first->port();
    EXPECT_FALSE(veloxa::server::openListener(port));

    {
        veloxa::server::SiteServer server(std::move(*first), fixtureHandler(),
                                          {.header = 5s, .stall = 5s});
        server.start();
        EXPECT_FALSE(veloxa::server::openListener(port));
        // The server closes this connection itself, leaving it in TIME_WAIT on the port.
        Connection c(port);
        ASSERT_TRUE(c.send(get("/", "Connection: close\r\n")));
        ASSERT_TRUE(c.readReply());
        c.readToEnd();
    }
    // Once the first listener is gone the port can be claimed again straight away.
    EXPECT_TRUE(veloxa::server::openListener(port));
}

} // namespace
