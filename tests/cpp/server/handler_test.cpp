#include "fixture_tree.hpp"
#include "site/clean_path.hpp"
#include "site/content_types.hpp"
#include "site/folder_tree.hpp"
#include "site/handler.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

using veloxa::site::Response;

std::optional<std::string> header(const Response& response, std::string_view name) {
    for (const auto& [key, value] : response.headers)
        if (key == name)
            return value;
    return std::nullopt;
}

constexpr const char* hub = "/app/app_17knc8yw5v7/";
constexpr const char* html = "text/html; charset=utf-8";

struct Case {
    std::string path;
    unsigned status;
    const char* location = nullptr;    // redirects
    const char* file = nullptr;        // 200: the fixture file whose bytes come back
    const char* contentType = nullptr; // 200: nullptr means no Content-Type at all
};

const Case cases[] = {
    // The root and everything that cleans to it goes to the hub page.
    {"", 302, hub},
    {"/", 302, hub},
    {"//", 302, hub},
    {"/.", 302, hub},
    {"/..", 302, hub},
    {"/../..//./", 302, hub},
    // A directory without its slash is redirected; with it, its index.html is served.
    {"/app/app_17kncpv7haq", 301, "/app/app_17kncpv7haq/"},
    {"/app/app_17kncpv7haq/", 200, nullptr, "app/app_17kncpv7haq/index.html", html},
    {"/app/app_17kncpv7haq//", 200, nullptr, "app/app_17kncpv7haq/index.html", html},
    {"/app", 301, "/app/"},
    {"/a.b", 301, "/a.b/"},
    {"/app/./app_17kncpv7haq", 301, "/app/app_17kncpv7haq/"},
    // Folders without an index.html, and a file asked for as a folder.
    {"/app/", 404},
    {"/app/_shared/", 404},
    {"/app/app_17knc8yw5v7/index.html/", 404},
    // Cleaning happens first and never climbs above the root.
    {"/app/app_17knc8yw5v7/../app_17knkhdw4f8/", 200, nullptr, "app/app_17knkhdw4f8/index.html",
     html},
    {"/../../app/_shared/fonts.css", 200, nullptr, "app/_shared/fonts.css",
     "text/css; charset=utf-8"},
    {"/app//_shared/./fonts.css", 200, nullptr, "app/_shared/fonts.css", "text/css; charset=utf-8"},
    {"app/_shared/fonts.css", 200, nullptr, "app/_shared/fonts.css", "text/css; charset=utf-8"},
    // Files by extension, case-insensitively; no extension or an unknown one gets no type.
    {"/app/app_17knc8yw5v7/end/skeai.mp3", 200, nullptr, "app/app_17knc8yw5v7/end/skeai.mp3",
     "audio/mpeg"},
    {"/app/_shared/fonts/0123456789ab.woff2", 200, nullptr, "app/_shared/fonts/0123456789ab.woff2",
     "font/woff2"},
    {"/loud/TRACK.MP3", 200, nullptr, "loud/TRACK.MP3", "audio/mpeg"},
    {"/a.b/c", 200, nullptr, "a.b/c", nullptr},
    {"/data/file.xyz", 200, nullptr, "data/file.xyz", nullptr},
    // Paths are case-sensitive; missing names, and a NUL, are simply absent.
    {"/APP/app_17knc8yw5v7/", 404},
    {"/loud/track.mp3", 404},
    {"/missing", 404},
    {std::string("/app/_shared/fonts.css\0x", 24), 404},
};

void expectTheRules(const veloxa::embed::FileTree& tree) {
    auto handler = veloxa::site::makeHandler(tree);
    for (const Case& c : cases) {
        SCOPED_TRACE("path \"" + c.path + "\"");
        Response response = handler(c.path);
        ASSERT_EQ(response.status, c.status);
        switch (c.status) {
        case 200:
            EXPECT_EQ(response.body, fixtureFile(c.file));
            EXPECT_EQ(header(response, "Content-Type"),
                      c.contentType ? std::optional<std::string>(c.contentType) : std::nullopt);
            EXPECT_EQ(header(response, "Cache-Control"), "no-cache");
            EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), "*");
            EXPECT_EQ(response.headers.size(), c.contentType ? 3u : 2u);
            break;
        case 301:
        case 302:
            EXPECT_EQ(header(response, "Location"), c.location);
            EXPECT_EQ(response.headers.size(), 1u);
            break;
        case 404:
            EXPECT_EQ(response.body, "404 page not found\n");
            EXPECT_EQ(header(response, "Content-Type"), "text/plain; charset=utf-8");
            EXPECT_EQ(header(response, "X-Content-Type-Options"), "nosniff");
            EXPECT_EQ(response.headers.size(), 2u);
            break;
        }
    }
}

TEST(SiteHandler, AnswersEachPathByTheRules) {
    expectTheRules(veloxa::embed::fixtureTree());
}

// The development tree on disk answers exactly as the same files embedded.
TEST(SiteHandler, AnswersFromAFolderAsFromTheEmbeddedTree) {
    expectTheRules(veloxa::site::FolderTree(VELOXA_FIXTURE_DIR));
}

TEST(CleanPath, FollowsTheLexicalRules) {
    const std::pair<const char*, const char*> cases[] = {
        {"/", "/"},           {"//a///b", "/a/b"},
        {"/a/./b/.", "/a/b"}, {"/a/b/../c", "/a/c"},
        {"/a/../../..", "/"}, {"/../a/..b/...", "/a/..b/..."},
        {"/a/b/", "/a/b"},    {"/a/b/..", "/a"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(veloxa::site::cleanPath(in), out) << in;
}

TEST(ContentTypes, KeyedByTheLowerCasedLastExtension) {
    // Every row of the table once, some written in upper or mixed case.
    const std::pair<const char*, const char*> cases[] = {
        {"a/index.html", "text/html; charset=utf-8"},
        {"a/page.HTM", "text/html; charset=utf-8"},
        {"style.css", "text/css; charset=utf-8"},
        {"main.js", "application/javascript; charset=utf-8"},
        {"engine.mjs", "application/javascript; charset=utf-8"},
        {"chart.Json", "application/json; charset=utf-8"},
        {"logo.svg", "image/svg+xml"},
        {"song.tar.mp3", "audio/mpeg"},
        {"loop.ogg", "audio/ogg"},
        {"hit.WAV", "audio/wav"},
        {"clip.m4a", "audio/mp4"},
        {"icon.png", "image/png"},
        {"photo.jpg", "image/jpeg"},
        {"photo.jpeg", "image/jpeg"},
        {"spin.gif", "image/gif"},
        {"cover.webp", "image/webp"},
        {"icon.ico", "image/x-icon"},
        {"font.woff", "font/woff"},
        {"font.WoFf2", "font/woff2"},
        {"font.ttf", "font/ttf"},
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(veloxa::site::contentTypeFor(name), type) << name;
    for (const char* name : {"a.b/c", "README", "archive.mp3.gz", "trailing.", "a.html/x"})
        EXPECT_EQ(veloxa::site::contentTypeFor(name), std::nullopt) << name;
}

} // namespace
