#include "server/request_path.hpp"

#include <gtest/gtest.h>

namespace {

constexpr std::string_view ours = "127.0.0.1:47821";

TEST(RequestPath, DecodesThePathAndDropsTheQuery) {
    using namespace std::string_literals;
    const std::pair<const char*, std::string> cases[] = {
        {"/app/app_17kncpv7haq?x=1&y=/..", "/app/app_17kncpv7haq"},
        {"/a%20b%2Fc", "/a b/c"},
        {"/%2e%2e/%2E%2E/etc", "/../../etc"},
        {"/a%00b", "/a\0b"s},
        {"/100%25", "/100%"},
        {"/?", "/"},
        {"/a+b", "/a+b"},
        // Absolute form for our own authority: served as its path.
        {"http://127.0.0.1:47821/app/app_17kncpv7haq/?x", "/app/app_17kncpv7haq/"},
        {"HTTP://127.0.0.1:47821/a%20b", "/a b"},
        {"http://127.0.0.1:47821", "/"},
        {"http://127.0.0.1:47821?x=1", "/"},
        {"http://127.0.0.1:47821//x", "//x"},
    };
    for (const auto& [target, path] : cases)
        EXPECT_EQ(veloxa::server::requestPath(target, ours), path) << target;
}

TEST(RequestPath, RefusesMalformedTargetsAndOtherAuthorities) {
    for (const char* target :
         {"", "*", "app/x", "/a%", "/a%2", "/a%zz", "/a%2g", "http://127.0.0.1:47822/",
          "http://127.0.0.1:478210/", "http://127.0.0.1:47821@example.com/",
          "http://127.0.0.1:47821.example/", "http://localhost:47821/", "https://127.0.0.1:47821/",
          "http://127.0.0.1/", "http://user@127.0.0.1:47821/", "127.0.0.1:47821",
          "http://127.0.0.1:47821/a%zz"})
        EXPECT_EQ(veloxa::server::requestPath(target, ours), std::nullopt) << target;
}

} // namespace
