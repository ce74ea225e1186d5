#include "charts/steering.hpp"

#include <array>

namespace foundry {
namespace {

struct AimRow {
    std::string_view id;
    int diff;
    ChartAim aim;
};

constexpr int kHard = 2;
constexpr int kExpert = 3;

constexpr std::array<AimRow, 24> kAims{{
    // The 7-song pack's hard charts climb in three steps.
    {"loveletter", kHard, {.level = 9}},
    {"thanks", kHard, {.level = 9}},
    {"adofai", kHard, {.level = 10}},
    {"offbeats", kHard, {.level = 10}},
    {"midnight", kHard, {.level = 10}},
    {"pulse", kHard, {.level = 11}},
    {"windup", kHard, {.level = 11}},
    // The 37-song pack's expert charts spread over the whole expert range.
    {"ds", kExpert, {.level = 13}},
    {"hate", kExpert, {.level = 14}},
    {"etc", kExpert, {.level = 14}},
    {"ame", kExpert, {.level = 13}},
    {"pet", kExpert, {.level = 14}},
    {"msg", kExpert, {.level = 15}},
    {"happy", kExpert, {.level = 13}},
    {"dest321", kExpert, {.level = 15}},
    {"distfate", kExpert, {.level = 15}},
    {"rrharil", kExpert, {.level = 16}},
    {"igallta", kExpert, {.level = 15}},
    {"spasm", kExpert, {.level = 16}},
    {"leave", kExpert, {.level = 14}},
    // The extremes of the catalogue: the smallest and the largest charts.
    {"exo", kExpert, {.entries = 1206, .holds = 18}},
    {"thanks", 0, {.entries = 96}},
    {"cereris", kHard, {.entries = 958, .holds = 18}},
    {"credits", kExpert, {.entries = 740}},
}};

} // namespace

ChartAim chartAim(std::string_view songId, int diff) {
    for (const AimRow& row : kAims) {
        if (row.id == songId && row.diff == diff) {
            return row.aim;
        }
    }
    return {};
}

} // namespace foundry
