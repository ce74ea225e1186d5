#include "server/request_path.hpp"

#include <gtest/gtest.h>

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
    };
    for (const auto& [target, path] : cases)
        EXPECT_EQ(veloxa::server::requestPath(target), path) << target;
}

TEST(RequestPath, RefusesMalformedTargets) {
    for (const char* target : {"", "*", "app/x", "/a%", "/a%2", "/a%zz", "/a%2g"})
        EXPECT_EQ(veloxa::server::requestPath(target), std::nullopt) << target;
}
