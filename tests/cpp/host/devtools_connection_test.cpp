// The DevTools pipe framing and reply matching, against a real pipe pair with this test as the
// browser's end.
#include "chromium/devtools_connection.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <future>
#include <string>

namespace {

using namespace std::chrono_literals;
using veloxa::window::chromium::ConnectionLost;
using veloxa::window::chromium::DevToolsConnection;
using veloxa::window::chromium::Json;

struct FakeBrowser {
    int commands[2]; // host writes [1], browser reads [0]
    int replies[2];  // browser writes [1], host reads [0]

    FakeBrowser() {
        EXPECT_EQ(pipe(commands), 0);
        EXPECT_EQ(pipe(replies), 0);
        fcntl(replies[0], F_SETFL, O_NONBLOCK);
    }
    ~FakeBrowser() {
        for (int fd : {commands[0], commands[1], replies[0], replies[1]}) {
            close(fd);
        }
    }
    void say(const std::string& bytes) {
        ASSERT_EQ(write(replies[1], bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }
    Json heard() {
        std::string text;
        char c;
        while (read(commands[0], &c, 1) == 1 && c != '\0') {
            text += c;
        }
        return Json::parse(text);
    }
    void hangUp() {
        close(replies[1]);
        replies[1] = -1;
    }
};

TEST(DevToolsConnection, RepliesAreMatchedByNumberAndEventsWaitTheirTurn) {
    FakeBrowser browser;
    DevToolsConnection connection(browser.commands[1], browser.replies[0]);
    connection.send("Page.reload"); // a reply nobody waits for is dropped
    auto result = std::async(std::launch::async, [&] {
        return connection.call("Runtime.evaluate", {{"expression", "1"}}, "S1", 5s);
    });
    const Json first = browser.heard();
    const Json second = browser.heard();
    EXPECT_EQ(first["method"], "Page.reload");
    EXPECT_FALSE(first.contains("sessionId"));
    EXPECT_EQ(second["method"], "Runtime.evaluate");
    EXPECT_EQ(second["sessionId"], "S1");
    // One message cut across writes, two in one write, a stray reply and an event before ours.
    browser.say(R"({"method":"Target.targetCreated","params":{"n":1}})");
    browser.say(std::string("\0", 1) + R"({"id":)" + first["id"].dump() + R"(,"result":{}})" +
                std::string("\0", 1) + R"({"method":"Page.loadEventFired","params":{"n":2}})" +
                std::string("\0", 1) + R"({"id":)" + second["id"].dump() +
                R"(,"result":{"value":42}})" + std::string("\0", 1));
    EXPECT_EQ(result.get(), Json({{"value", 42}}));
    EXPECT_EQ(connection.nextEvent(0ms).value()["params"]["n"], 1);
    EXPECT_EQ(connection.nextEvent(0ms).value()["params"]["n"], 2);
    EXPECT_FALSE(connection.nextEvent(0ms).has_value());
}

TEST(DevToolsConnection, AnErrorReplyThrowsAndSilenceTimesOut) {
    FakeBrowser browser;
    DevToolsConnection connection(browser.commands[1], browser.replies[0]);
    auto refused = std::async(std::launch::async,
                              [&] { return connection.call("Target.attachToTarget", {}, {}, 5s); });
    const Json asked = browser.heard();
    browser.say(R"({"id":)" + asked["id"].dump() + R"(,"error":{"message":"No target"}})" +
                std::string("\0", 1));
    EXPECT_THROW(
        {
            try {
                refused.get();
            } catch (const ConnectionLost&) {
                ADD_FAILURE() << "an answer is not a lost connection";
            }
        },
        std::runtime_error);
    EXPECT_THROW(connection.call("Page.enable", {}, {}, 50ms), ConnectionLost);
}

TEST(DevToolsConnection, AClosedPipeStillDeliversWhatCameBeforeIt) {
    FakeBrowser browser;
    DevToolsConnection connection(browser.commands[1], browser.replies[0]);
    browser.say(R"({"method":"Target.detachedFromTarget","params":{}})" + std::string("\0", 1) +
                R"({"method":"Target.targetDestroyed","params":{}})" + std::string("\0", 1));
    browser.hangUp();
    EXPECT_EQ(connection.nextEvent(1s).value()["method"], "Target.detachedFromTarget");
    EXPECT_EQ(connection.nextEvent(0ms).value()["method"], "Target.targetDestroyed");
    EXPECT_THROW(connection.nextEvent(1s), ConnectionLost);
    EXPECT_THROW(connection.call("Browser.close"), ConnectionLost);
}

} // namespace
