#include "open_external.hpp"
#include "open_rate.hpp"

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

TEST(OpenRate, OneOpenPerIntervalTheRestDropped) {
    using namespace std::chrono_literals;
    veloxa::bridge::OpenRate rate(300ms);
    const veloxa::bridge::OpenRate::Clock::time_point start{};
    struct Step {
        std::chrono::milliseconds at;
        bool admitted;
    };
    // A dropped call does not restart the interval; an admitted one does.
    const Step steps[] = {{0ms, true},    {1ms, false},   {299ms, false}, {300ms, true},
                          {450ms, false}, {599ms, false}, {600ms, true},  {5000ms, true}};
    for (const Step& step : steps) {
        EXPECT_EQ(rate.admit(start + step.at), step.admitted) << step.at.count() << " ms";
    }
}

} // namespace
