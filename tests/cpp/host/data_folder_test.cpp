#include "data_folder.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

using veloxa::platform::browserDataFolder;
using veloxa::platform::FolderEnvironment;

struct FolderCase {
    const char* name;
    FolderEnvironment env;
    std::string expected;
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

class DataFolderRule : public testing::TestWithParam<FolderCase> {};

TEST_P(DataFolderRule, ChoosesTheFirstKnownRoot) {
    EXPECT_EQ(browserDataFolder(GetParam().env).string(), GetParam().expected);
}

// environmentValue() reports an empty variable as unset, so nullopt stands for both here.
INSTANTIATE_TEST_SUITE_P(
    Roots, DataFolderRule,
    testing::Values(
        FolderCase{"LocalAppDataWins", {"/la", "/xdg", "/home/p", "/tmp"}, "/la/VELOXA/WebView2"},
        FolderCase{"LocalAppDataIsCleaned",
                   {"/la//x/./y/../", std::nullopt, "/home/p", "/tmp"},
                   "/la/x/VELOXA/WebView2"},
        FolderCase{
            "XdgDataHomeNext", {std::nullopt, "/xdg/", "/home/p", "/tmp"}, "/xdg/VELOXA/WebView2"},
        FolderCase{"HomeLocalShareNext",
                   {std::nullopt, std::nullopt, "/home/p", "/tmp"},
                   "/home/p/.local/share/VELOXA/WebView2"},
        FolderCase{"TempOnlyWhenNothingElse",
                   {std::nullopt, std::nullopt, std::nullopt, "/var/tmp/"},
                   "/var/tmp/VELOXA-webview2"}),
    [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

TEST(DataFolderEnvironment, EmptyVariablesCountAsUnset) {
    setenv("LOCALAPPDATA", "", 1);
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(browserDataFolder(veloxa::platform::currentFolderEnvironment()).string(),
              "/data/home/VELOXA/WebView2");
    unsetenv("LOCALAPPDATA");
    unsetenv("XDG_DATA_HOME");
}

} // namespace
