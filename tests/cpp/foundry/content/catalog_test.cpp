// The written catalogues: fields, names, blocks and the title order a player will see.
#include "chart_checks.hpp"
#include "gen_dir.hpp"
#include "music/song.hpp"
#include "plan/plan.hpp"
#include "title_key.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

namespace foundry {
namespace {

using test::Json;

std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : object.fields) {
        keys.push_back(k);
    }
    return keys;
}

// Start of the song's first chorus or drop, read from its form.
double firstPeak(const SongPlan& plan) {
    for (const Section& sec : composeSong(plan).score.sections) {
        if (isPeak(sec.kind)) {
            return sec.t0;
        }
    }
    return -1;
}

std::vector<std::string> titleOrder(const Json& catalog) {
    std::vector<const Json*> entries;
    for (const Json& e : catalog.items) {
        entries.push_back(&e);
    }
    const auto key = [](const Json* e) {
        const Json* sortAs = e->find("sortAs");
        return test::titleKey((*e)["title"].text, sortAs ? sortAs->text : "");
    };
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const Json* a, const Json* b) { return key(a) < key(b); });
    std::vector<std::string> ids;
    for (const Json* e : entries) {
        ids.push_back((*e)["id"].text);
    }
    return ids;
}

TEST(Catalog, EntriesFollowThePlanFieldByField) {
    std::set<std::string> blocks;
    std::set<std::string> sortAsSongs;
    std::set<std::string> charters;
    for (int pack = 0; pack < 3; ++pack) {
        const Json catalog = test::genJson("catalog/" + test::packPages()[pack] + ".json");
        std::vector<const SongPlan*> plans;
        for (const SongPlan& p : songPlans()) {
            if (p.pack == pack) {
                plans.push_back(&p);
            }
        }
        ASSERT_EQ(catalog.items.size(), plans.size());
        for (std::size_t i = 0; i < plans.size(); ++i) {
            const Json& e = catalog.items[i];
            const SongPlan& plan = *plans[i];
            SCOPED_TRACE(plan.id);
            std::vector<std::string> want{"id", "title"};
            if (!plan.sortAs.empty()) {
                want.push_back("sortAs");
                sortAsSongs.insert(plan.id);
                EXPECT_TRUE(std::regex_match(e["sortAs"].text, std::regex("[a-z][a-z ]*")));
            }
            for (const char* k : {"singer", "charter", "bpm"}) {
                want.push_back(k);
            }
            if (plan.id == "windup") {
                want.push_back("bpmShow");
                EXPECT_EQ(e["bpmShow"].number, 170);
                EXPECT_EQ(e["bpm"].number, 180);
            }
            for (const char* k : {"dur", "beatOff", "preview", "lv", "audio", "block"}) {
                want.push_back(k);
            }
            EXPECT_EQ(keysOf(e), want);
            EXPECT_EQ(e["id"].text, plan.id);
            EXPECT_EQ(e["title"].text, plan.title);
            EXPECT_EQ(e["singer"].text, plan.singer);
            EXPECT_EQ(e["audio"].text, "audio/" + plan.id + ".mp3");
            EXPECT_EQ(e["block"].text, plan.block);
            EXPECT_TRUE(test::plainNumber(e["beatOff"].text, 4)) << e["beatOff"].text;
            EXPECT_TRUE(test::plainNumber(e["dur"].text, 3)) << e["dur"].text;
            EXPECT_TRUE(test::plainNumber(e["preview"].text, 3)) << e["preview"].text;
            EXPECT_NEAR(e["preview"].number, firstPeak(plan), 0.0005);
            EXPECT_LT(e["preview"].number, 0.7 * e["dur"].number);
            EXPECT_GT(e["bpm"].number, 0);
            charters.insert(e["charter"].text);
            blocks.insert(e["block"].text);
        }
    }
    EXPECT_EQ(charters, std::set<std::string>{charterName()});
    EXPECT_EQ(sortAsSongs, (std::set<std::string>{"hikari", "confusion", "praw", "surrealism",
                                                  "rebirth", "ark6", "guru"}));
    std::set<std::string> allBlocks{"chartData"};
    for (int n = 2; n <= 64; ++n) {
        allBlocks.insert("chartData" + std::to_string(n));
    }
    EXPECT_EQ(blocks, allBlocks);
}

TEST(Catalog, BlocksRunInPackOrderFromEachPacksFirstId) {
    const std::vector<std::pair<std::string, int>> firsts{
        {"glaciaxion", 38}, {"credits", 57}, {"atu", 1},    {"ds", 2},
        {"leave", 37},      {"adofai", 58},  {"thanks", 64}};
    for (const auto& [id, n] : firsts) {
        const auto plan = std::find_if(songPlans().begin(), songPlans().end(),
                                       [&](const SongPlan& p) { return p.id == id; });
        ASSERT_NE(plan, songPlans().end());
        EXPECT_EQ(plan->block, n == 1 ? "chartData" : "chartData" + std::to_string(n)) << id;
    }
}

TEST(Catalog, TitleOrderOfEachPack) {
    EXPECT_EQ(titleOrder(test::genJson("catalog/app_17knkhdw4f8.json")),
              (std::vector<std::string>{"adofai", "loveletter", "offbeats", "pulse", "thanks",
                                        "midnight", "windup"}));
    EXPECT_EQ(
        titleOrder(test::genJson("catalog/app_17kncpv7haq.json")),
        (std::vector<std::string>{"bonustime",  "cereris", "cipher",  "classmem",   "credits",
                                  "dlyrotz",    "esm",     "enginex", "erad",       "fuli",
                                  "glaciaxion", "hikari",  "human",   "confusion",  "nonmelodic",
                                  "pixel",      "praw",    "sultan",  "surrealism", "wintercube"}));
    const std::vector<std::string> big = titleOrder(test::genJson("catalog/app_17kncqhtjwc.json"));
    ASSERT_EQ(big.size(), 37u);
    EXPECT_EQ(big.front(), "hate");
    const Json catalog = test::genJson("catalog/app_17kncqhtjwc.json");
    EXPECT_EQ(catalog.items[2]["id"].text, "hate");
    EXPECT_EQ(catalog.items[2].find("sortAs"), nullptr);
}

TEST(TitleKey, StripsOpeningsAndGroupsNonLatinFirst) {
    const auto key = [](const std::string& t) { return test::titleKey(t, ""); };
    EXPECT_EQ(key("  [(Alpha"), u"alpha");
    EXPECT_EQ(key("\"'-Zed"), u"zed");
    EXPECT_EQ(key("「潮汐の塔」"), std::u16string(1, u'\0') + u"潮汐の塔」");
    EXPECT_EQ(key("321 Go"), std::u16string(1, u'\0') + u"321 Go");
    EXPECT_EQ(test::titleKey("ひかり", "Hikari"), u"hikari");
    EXPECT_LT(key("「潮汐"), key("Aardvark"));
    EXPECT_LT(key("Thanks a lot"), key("The end"));
}

} // namespace
} // namespace foundry
