#include "chart_checks.hpp"

#include <cmath>
#include <map>

namespace foundry::test {
namespace {

int ms(double t) {
    return static_cast<int>(std::lround(t * 1000.0));
}

std::string at(const ChartNote& n) {
    return "note at " + std::to_string(n.t) + " lane " + std::to_string(n.lane) + ": ";
}

} // namespace

ChartStats chartStats(const std::vector<ChartNote>& notes) {
    ChartStats s;
    std::map<int, int> groups;
    for (const ChartNote& n : notes) {
        ++s.entries;
        s.holds += n.hold > 0 ? 1 : 0;
        s.maxChord = std::max(s.maxChord, ++groups[ms(n.t)]);
    }
    return s;
}

std::vector<std::string> chartFaults(const std::vector<ChartNote>& notes, double dur, int jackMs) {
    std::vector<std::string> faults;
    const int endLimit = ms(dur) - 80;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const ChartNote& n = notes[i];
        if (n.lane < 0 || n.lane > 3) {
            faults.push_back(at(n) + "lane out of range");
        }
        if (std::abs(n.t * 1000.0 - ms(n.t)) > 1e-6 ||
            std::abs(n.hold * 1000.0 - ms(n.hold)) > 1e-6) {
            faults.push_back(at(n) + "more than three decimals");
        }
        if (ms(n.t) < 272) {
            faults.push_back(at(n) + "before 0.272 s");
        }
        if (ms(n.t) + ms(n.hold) > endLimit) {
            faults.push_back(at(n) + "ends later than 0.08 s before the song's end");
        }
        if (n.hold != 0 && (ms(n.hold) < 198 || ms(n.hold) > 1050)) {
            faults.push_back(at(n) + "hold length outside 0.198..1.05 s");
        }
        if (i > 0) {
            const ChartNote& p = notes[i - 1];
            if (ms(p.t) > ms(n.t) || (ms(p.t) == ms(n.t) && p.lane >= n.lane)) {
                faults.push_back(at(n) + "out of order or sharing time and lane");
            }
        }
    }
    std::map<int, std::vector<const ChartNote*>> lanes;
    for (const ChartNote& n : notes) {
        lanes[n.lane].push_back(&n);
    }
    for (const auto& [lane, list] : lanes) {
        int heldUntil = -1 << 30;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const int t = ms(list[i]->t);
            if (t < heldUntil) {
                faults.push_back(at(*list[i]) + "starts inside a hold");
            } else if (t - heldUntil < jackMs) {
                faults.push_back(at(*list[i]) + "closer than " + std::to_string(jackMs) +
                                 " ms to the lane's previous note");
            }
            heldUntil = std::max(heldUntil, t + ms(list[i]->hold));
        }
    }
    return faults;
}

bool plainNumber(const std::string& text, int decimals) {
    const std::size_t dot = text.find('.');
    if (text.find_first_of("eE+") != std::string::npos) {
        return false;
    }
    if (dot == std::string::npos) {
        return true;
    }
    const std::size_t places = text.size() - dot - 1;
    return places >= 1 && places <= static_cast<std::size_t>(decimals) && text.back() != '0';
}

std::vector<ChartNote> notesFromJson(const Json& list, std::vector<std::string>& faults) {
    std::vector<ChartNote> notes;
    for (const Json& item : list.items) {
        const std::size_t n = item.items.size();
        if (item.kind != Json::Kind::Array || n < 2 || n > 3) {
            faults.push_back("note is not [t, lane] or [t, lane, hold]");
            continue;
        }
        for (std::size_t k = 0; k < n; ++k) {
            if (item.items[k].kind != Json::Kind::Number ||
                !plainNumber(item.items[k].text, k == 1 ? 0 : 3)) {
                faults.push_back("badly written number " + item.items[k].text);
            }
        }
        if (n == 3 && item.items[2].number <= 0) {
            faults.push_back("hold length not above 0");
        }
        notes.push_back(ChartNote{item.items[0].number, static_cast<int>(item.items[1].number),
                                  n == 3 ? item.items[2].number : 0});
    }
    return notes;
}

} // namespace foundry::test
