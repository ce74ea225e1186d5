// Number and string forms of the generated JSON.
#include "catalog/json_text.hpp"
#include "mini_json.hpp"

#include <gtest/gtest.h>

#include <tuple>

namespace foundry {
namespace {

TEST(JsonNumber, PlainFormWithTrailingZerosDropped) {
    const std::vector<std::tuple<double, int, std::string>> cases{
        {1.3, 3, "1.3"},         {2.747, 3, "2.747"},      {13.614, 3, "13.614"},
        {180, 3, "180"},         {0.0004, 3, "0"},         {12.9996, 3, "13"},
        {0.05, 3, "0.05"},       {0.1234567, 4, "0.1235"}, {-0.25, 4, "-0.25"},
        {321.321, 3, "321.321"}, {220.5, 3, "220.5"},      {100.0001, 3, "100"},
    };
    for (const auto& [value, decimals, text] : cases) {
        EXPECT_EQ(jsonNumber(value, decimals), text) << value;
    }
}

TEST(JsonString, EscapesWhatJsonNeedsAndKeepsUtf8) {
    const std::vector<std::string> texts{"plain",
                                         "say \"hi\"",
                                         "back\\slash",
                                         "tab\there\nline",
                                         std::string("nul\x01", 4),
                                         "ひかりの庭",
                                         "「潮汐の塔」",
                                         "'Messenger Moth'"};
    for (const std::string& t : texts) {
        const std::string literal = jsonString(t);
        EXPECT_EQ(test::parseJson(literal).text, t) << literal;
        for (const char c : literal) {
            EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "raw control byte in " << literal;
        }
    }
    EXPECT_EQ(jsonString("ひかり"), "\"ひかり\"");
}

} // namespace
} // namespace foundry
