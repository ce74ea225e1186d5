// The bones of the shipped songs: harmony and form of each song's own, read from the composed
// scores as a listener would hear them. Each rule names the songs that break it.
#include "music/song.hpp"
#include "plan/plan.hpp"
#include "report/song_shape.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace foundry {
namespace {

struct Composed {
    std::vector<Style> styles;
    std::vector<SongShape> shapes;
};

const Composed& composed() {
    static const Composed all = [] {
        Composed out;
        for (const SongPlan& p : songPlans()) {
            const Song song = composeSong(p);
            out.styles.push_back(song.arrangement.style);
            out.shapes.push_back(songShape(song));
        }
        return out;
    }();
    return all;
}

const std::vector<SongShape>& shapes() {
    return composed().shapes;
}

const SongShape& shapeOf(const std::string& id) {
    const auto& all = shapes();
    return *std::find_if(all.begin(), all.end(), [&](const SongShape& s) { return s.id == id; });
}

std::size_t distinct(std::string SongShape::*field) {
    std::set<std::string> seen;
    for (const SongShape& s : shapes()) {
        seen.insert(s.*field);
    }
    return seen.size();
}

// Songs the issue heard as one song in three, two and two versions.
const std::vector<std::vector<std::string>> kFamilies = {
    {"guru", "spasm", "dest321"}, {"atu", "erad"}, {"lumi", "wintercube"}};
// Within a family the peak drums must be far from alike, not merely under the line.
constexpr double kFamilyDrums = 0.85;

struct Rule {
    const char* name;
    std::function<std::vector<std::string>()> faults;
};

const std::vector<Rule> kRules = {
    {"at least 30 distinct chorus loops",
     [] {
         const std::size_t n = distinct(&SongShape::chorus);
         return n >= 30 ? std::vector<std::string>{}
                        : std::vector<std::string>{std::to_string(n) + " chorus loops"};
     }},
    {"at least 16 distinct section orders",
     [] {
         const std::size_t n = distinct(&SongShape::order);
         return n >= 16 ? std::vector<std::string>{}
                        : std::vector<std::string>{std::to_string(n) + " section orders"};
     }},
    {"every song's verse and chorus loop differently",
     [] {
         std::vector<std::string> out;
         for (const SongShape& s : shapes()) {
             if (s.verse.empty() || s.verse == s.chorus) {
                 out.push_back(s.id + " verse " + s.verse + " chorus " + s.chorus);
             }
         }
         return out;
     }},
    {"the families differ in progression, form and drums",
     [] {
         std::vector<std::string> out;
         for (const auto& family : kFamilies) {
             for (std::size_t i = 0; i < family.size(); ++i) {
                 for (std::size_t j = i + 1; j < family.size(); ++j) {
                     const SongShape& a = shapeOf(family[i]);
                     const SongShape& b = shapeOf(family[j]);
                     const std::string pair = a.id + "/" + b.id;
                     if (a.chorus == b.chorus) {
                         out.push_back(pair + " chorus " + a.chorus);
                     }
                     if (a.order == b.order) {
                         out.push_back(pair + " form " + a.order);
                     }
                     if (drumCorrelation(a, b) >= kFamilyDrums) {
                         out.push_back(pair + " drums r " + std::to_string(drumCorrelation(a, b)));
                     }
                 }
             }
         }
         return out;
     }},
    {"no two songs share progression, form and drums",
     [] {
         std::vector<std::string> out;
         const auto& all = shapes();
         for (std::size_t i = 0; i < all.size(); ++i) {
             for (std::size_t j = i + 1; j < all.size(); ++j) {
                 if (sameBones(all[i], all[j])) {
                     out.push_back(all[i].id + "/" + all[j].id);
                 }
             }
         }
         return out;
     }},
};

TEST(SongShape, ShippedSongsKeepTheirOwnBones) {
    for (const Rule& rule : kRules) {
        const std::vector<std::string> faults = rule.faults();
        std::string list;
        for (const std::string& f : faults) {
            list += "\n  " + f;
        }
        EXPECT_TRUE(faults.empty()) << rule.name << ":" << list;
    }
}

// The figures above are only as good as the ear that reads them: the chords it names from the
// sounded pitches are the ones each song's chorus was written with (a loop longer than its
// first peak, or holding a diminished chord, reads otherwise).
TEST(SongShape, TheReaderHearsTheWrittenChorusLoops) {
    const Composed& all = composed();
    int heard = 0;
    std::string missed;
    for (std::size_t i = 0; i < all.shapes.size(); ++i) {
        const std::string want = heardName(chordsOf(all.styles[i].chorus, false));
        if (want == all.shapes[i].chorus) {
            ++heard;
        } else {
            missed +=
                "\n  " + all.shapes[i].id + " wrote " + want + " heard " + all.shapes[i].chorus;
        }
    }
    EXPECT_GE(heard, 58) << missed;
}

} // namespace
} // namespace foundry
