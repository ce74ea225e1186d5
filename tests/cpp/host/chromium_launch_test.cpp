#include "chromium/home_origin.hpp"
#include "chromium/launch_arguments.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using veloxa::window::chromium::launchArguments;
using veloxa::window::chromium::LaunchSettings;
using veloxa::window::chromium::onOrigin;

std::vector<std::string> startingWith(const std::vector<std::string>& arguments,
                                      const std::string& prefix) {
    std::vector<std::string> found;
    std::copy_if(arguments.begin(), arguments.end(), std::back_inserter(found),
                 [&](const std::string& a) { return a.starts_with(prefix); });
    return found;
}

LaunchSettings settings(std::string extra, bool sandbox) {
    return {.dataFolder = "/data/VELOXA/WebView2",
            .width = 1280,
            .height = 720,
            .x = -128,
            .y = -60,
            .startPage = "data:text/html,",
            .extraArguments = std::move(extra),
            .sandbox = sandbox};
}

TEST(ChromiumLaunch, AppWindowOnItsProfileOverThePipe) {
    const auto arguments = launchArguments(settings("", true));
    for (const char* expected :
         {"--app=data:text/html,", "--user-data-dir=/data/VELOXA/WebView2",
          "--window-size=1280,720", "--window-position=-128,-60", "--remote-debugging-pipe",
          "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
          "--disable-component-update"}) {
        EXPECT_NE(std::find(arguments.begin(), arguments.end(), expected), arguments.end())
            << expected;
    }
    EXPECT_TRUE(startingWith(arguments, "--remote-debugging-port").empty());
    EXPECT_TRUE(startingWith(arguments, "--no-sandbox").empty());
}

TEST(ChromiumLaunch, EmbeddedBrowserArgumentsJoinWithOneFeatureList) {
    const auto arguments = launchArguments(settings(
        "--autoplay-policy=no-user-gesture-required  --disable-features=msEdgeAutoplayLimit",
        false));
    EXPECT_EQ(startingWith(arguments, "--autoplay-policy"),
              std::vector<std::string>{"--autoplay-policy=no-user-gesture-required"});
    const auto features = startingWith(arguments, "--disable-features=");
    ASSERT_EQ(features.size(), 1u);
    EXPECT_TRUE(features[0].starts_with("--disable-features=msEdgeAutoplayLimit,"));
    EXPECT_NE(features[0].find("Translate"), std::string::npos);
    EXPECT_EQ(startingWith(arguments, "--no-sandbox").size(), 1u);
    EXPECT_EQ(startingWith(arguments, "--test-type").size(), 1u); // no warning bar over the game
}

TEST(HomeOrigin, OnlyTheOriginItselfAndWhatLiesBelowIt) {
    const std::string origin = "http://127.0.0.1:47821";
    struct Case {
        const char* address;
        bool on;
    };
    const Case cases[] = {
        {"http://127.0.0.1:47821", true},
        {"http://127.0.0.1:47821/", true},
        {"http://127.0.0.1:47821/app/app_17knc8yw5v7/", true},
        {"http://127.0.0.1:47821?x", true},
        {"http://127.0.0.1:47821#top", true},
        {"http://127.0.0.1:478210/", false},
        {"http://127.0.0.1:47821.example/", false},
        {"http://127.0.0.1:47821@evil.example/", false},
        {"https://127.0.0.1:47821/", false},
        {"http://localhost:47821/", false},
        {"http://127.0.0.1/", false},
        {"data:text/html,x", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(onOrigin(c.address, origin), c.on) << c.address;
    }
}

} // namespace
