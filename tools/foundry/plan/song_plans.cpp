// The three packs' songs in catalogue order, with their invented names.
#include "plan/plan.hpp"

#include <array>
#include <string_view>

namespace foundry {
namespace {

struct PackShape {
    std::string_view pageId;
    int firstBlock; // number of the pack's first chart block (1 names "chartData")
};

constexpr std::array<PackShape, 3> kPacks{{
    {"app_17kncpv7haq", 38},
    {"app_17kncqhtjwc", 1},
    {"app_17knkhdw4f8", 58},
}};

struct Entry {
    int pack;
    std::string_view id;
    std::string_view title;
    std::string_view sortAs;
    std::string_view singer;
    bool expert = false;
    double bpmShow = 0;
};

// Titles that do not open with a Latin letter either carry a Latin sortAs or belong to the
// front group of the title order on purpose (the 37-song pack opens with a kana title).
const std::vector<Entry>& entries() {
    static const std::vector<Entry> list{
        {0, "glaciaxion", "Glacial Axiom", "", "Nadir Fox"},
        {0, "erad", "Eradicant Bloom", "", "白夜协会"},
        {0, "dlyrotz", "Dollyrot Zephyr", "", "Halcyon Wires"},
        {0, "enginex", "[Engine] Lattice", "", "ミナセ・ルカ"},
        {0, "hikari", "ひかりの庭", "hikari no niwa", "Tessellate"},
        {0, "wintercube", "Wintry Cube Theory", "", "Nadir Fox"},
        {0, "confusion", "混線ワルツ", "konsen waltz", "雾港电台"},
        {0, "cipher", "Cipher Orchard", "", "Quill & Ohm"},
        {0, "fuli", "Fulgent Isle", "", "白夜协会"},
        {0, "human", "Humble Machinery", "", "Halcyon Wires"},
        {0, "praw", "プラウ・アンセム", "prau anthem", "Tessellate"},
        {0, "cereris", "Ceres Lantern", "", "Orrin Vale"},
        {0, "pixel", "Pixel Drizzle", "", "ミナセ・ルカ"},
        {0, "nonmelodic", "  [Nonmelodic] Study", "", "Quill & Ohm"},
        {0, "sultan", "Sultana Mirage", "", "雾港电台"},
        {0, "classmem", "Classroom Echoes", "", "Orrin Vale"},
        {0, "surrealism", "超現実のモザイク", "surreal mosaic", "Nadir Fox"},
        {0, "bonustime", "Bonfire Overtime", "", "Halcyon Wires"},
        {0, "esm", "Ember Signal Mode", "", "白夜协会"},
        {0, "credits", "Credit Roll for Two", "", "Tessellate", true},

        {1, "atu", "Azure Tundra", "", "Kestrel Nine"},
        {1, "ds", "Driftsignal", "", "霜月アオイ", true},
        {1, "hate", "うつろいの檻", "", "Marrow Lumen", true},
        {1, "etc", "Et Cetera Machine", "", "青砂合唱团", true},
        {1, "exo", "Exosphere Bloom", "", "Kestrel Nine", true},
        {1, "thtw", "「潮汐の塔」", "", "霜月アオイ"},
        {1, "eva", "Evanescent Gear", "", "Pallid Comet"},
        {1, "imx", "Imaginary Index", "", "Marrow Lumen"},
        {1, "ame", "雨音ノート", "", "青砂合唱团", true},
        {1, "pet", "Petrichor Drive", "", "Pallid Comet", true},
        {1, "msg", "'Messenger Moth'", "", "Iris Tangent", true},
        {1, "happy", "Happy-Go-Lucid", "", "Kestrel Nine", true},
        {1, "crave", "Craving Static", "", "霜月アオイ"},
        {1, "chariot", "Chariot of Glass", "", "Iris Tangent"},
        {1, "lumi", "ルミナ・ステップ", "", "Marrow Lumen"},
        {1, "retri", "Retrograde Fields", "", "青砂合唱团"},
        {1, "dest321", "Destination 321", "", "Pallid Comet", true},
        {1, "distfate", "\"Distal Fathom\"", "", "Iris Tangent", true},
        {1, "clockp", "Clockwork Pollen", "", "Kestrel Nine"},
        {1, "chrono", "Chronoglass", "", "霜月アオイ"},
        {1, "nickt", "Nickel Tide", "", "Marrow Lumen"},
        {1, "chronom", "Chronomancer's Walk", "", "青砂合唱团"},
        {1, "chronos", "-Chronos Lattice-", "", "Pallid Comet"},
        {1, "rrharil", "紅蓮回廊", "", "Iris Tangent", true},
        {1, "colordays", "Color of Quiet Days", "", "Kestrel Nine"},
        {1, "microwav", "Microwave Aurora", "", "霜月アオイ"},
        {1, "rebirth", "再生の環", "saisei no wa", "Marrow Lumen"},
        {1, "noyesman", "No-Yes Manifest", "", "青砂合唱团"},
        {1, "ark6", "方舟・六", "hakobune roku", "Pallid Comet"},
        {1, "igallta", "Igneous Altar", "", "Iris Tangent", true},
        {1, "nya", "にゃんこ航路", "", "Kestrel Nine"},
        {1, "junxion", "Junction Lullaby", "", "霜月アオイ"},
        {1, "cryout", "(Cry Out) Paper Sky", "", "Marrow Lumen"},
        {1, "reimei", "『黎明ディスパッチ』", "", "青砂合唱团"},
        {1, "guru", "导师之路", "daoshi zhi lu", "Pallid Comet"},
        {1, "spasm", "Spasmodic Carousel", "", "Iris Tangent", true},
        {1, "leave", "Leave the Lanterns On", "", "Kestrel Nine", true},

        {2, "adofai", "Amber Orbit Relay", "", "Sable Meridian"},
        {2, "offbeats", "Offset Heartbeats", "", "Corvid Atlas"},
        {2, "windup", "Winding Key Waltz", "", "Sable Meridian", false, 170},
        {2, "loveletter", "Letters to the Tide", "", "Corvid Atlas"},
        {2, "midnight", "The Lamplit Hour", "", "Sable Meridian"},
        {2, "pulse", "Pulsewidth Garden", "", "Corvid Atlas", true},
        {2, "thanks", "Thanks for the Rain", "", "Sable Meridian", true},
    };
    return list;
}

std::string blockId(int number) {
    return number == 1 ? "chartData" : "chartData" + std::to_string(number);
}

std::vector<SongPlan> buildPlans() {
    std::vector<SongPlan> plans;
    std::array<int, 3> next{};
    for (const Entry& e : entries()) {
        const PackShape& pack = kPacks[e.pack];
        const int index = next[e.pack]++;
        plans.push_back(SongPlan{
            .id = std::string(e.id),
            .pageId = std::string(pack.pageId),
            .block = blockId(pack.firstBlock + index),
            .pack = e.pack,
            .index = index,
            .expert = e.expert,
            .title = std::string(e.title),
            .sortAs = std::string(e.sortAs),
            .singer = std::string(e.singer),
            .bpmShow = e.bpmShow,
        });
    }
    return plans;
}

} // namespace

const std::vector<SongPlan>& songPlans() {
    static const std::vector<SongPlan> plans = buildPlans();
    return plans;
}

const std::string& charterName() {
    static const std::string name = "Lattice Scribe";
    return name;
}

} // namespace foundry
