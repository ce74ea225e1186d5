#include "open_external.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(OpenableAddress, OnlyLowerCaseWebPrefixesPass) {
    struct Case {
        std::string_view address;
        bool openable;
    };
    const Case cases[] = {
        {"https://example.com/u/1", true},
        {"http://example.com", true},
        {"http://", true}, // the prefix alone is enough
        {"https://", true},
        {"http:/", false}, // one character short
        {"https:/", false},
        {"HTTP://example.com", false},
        {"Https://example.com", false},
        {"ftp://example.com", false},
        {"blob:http://127.0.0.1:47821/x", false},
        {"javascript:alert(1)", false},
        {" https://example.com", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(veloxa::bridge::isOpenableAddress(c.address), c.openable) << c.address;
    }
}

} // namespace
