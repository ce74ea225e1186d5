#include "charts/steering.hpp"

#include <array>

namespace foundry {
namespace {

struct AimRow {
    std::string_view id;
    int diff;
    ChartAim aim;
};

constexpr int kEasy = 0;
constexpr int kNormal = 1;
constexpr int kHard = 2;
constexpr int kExpert = 3;

constexpr std::array<AimRow, 31> kAims{{
    // The 7-song pack's hard charts climb in three steps.
    {"loveletter", kHard, {.level = 9}},
    {"thanks", kHard, {.level = 9}},
    {"adofai", kHard, {.level = 10}},
    {"offbeats", kHard, {.level = 10}},
    {"midnight", kHard, {.level = 10}},
    {"pulse", kHard, {.level = 11}},
    {"windup", kHard, {.level = 11}},
    // The 37-song pack's expert charts spread over the whole expert range; at a given size
    // a shorter song is denser, so the shorter songs take the higher aims.
    {"pet", kExpert, {.level = 16}},
    {"hate", kExpert, {.level = 16}},
    {"etc", kExpert, {.level = 15}},
    {"ame", kExpert, {.level = 15}},
    {"msg", kExpert, {.level = 15}},
    {"dest321", kExpert, {.level = 15}},
    {"leave", kExpert, {.level = 14}},
    {"happy", kExpert, {.level = 14}},
    {"ds", kExpert, {.level = 14}},
    {"rrharil", kExpert, {.level = 14}},
    {"spasm", kExpert, {.level = 13}},
    {"distfate", kExpert, {.level = 13}},
    {"igallta", kExpert, {.level = 13}},
    // Each pack's levels reach both ends of every difficulty's range. A level weighs density,
    // so a long song charted sparsely takes a low end and a short, busy one a high end.
    {"pixel", kEasy, {.level = 4}},
    {"wintercube", kNormal, {.level = 6}},
    {"wintercube", kHard, {.level = 10}},
    {"ame", kNormal, {.level = 5}},
    {"ame", kHard, {.level = 9}},
    {"pulse", kExpert, {.level = 11}},
    {"thanks", kExpert, {.level = 15}},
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
