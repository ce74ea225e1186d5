// The fixed shape of the three packs: which songs exist, in which page, under which chart
// block, with which names. Musical choices (tempo, key, style) belong to music/.
#pragma once

#include <string>
#include <vector>

namespace foundry {

struct SongPlan {
    std::string id;      // song id, also the audio file name
    std::string pageId;  // pack page id
    std::string block;   // chart block id ("chartData", "chartData2" ... "chartData64")
    int pack = 0;        // 0: 20-song pack, 1: 37-song pack, 2: 7-song pack
    int index = 0;       // position in its pack's catalogue order
    bool expert = false; // has an expert chart
    std::string title;
    std::string sortAs; // empty when the song has none
    std::string singer;
    double bpmShow = 0; // 0 when the catalogue shows the real bpm
};

// All 64 songs, pack by pack, each pack in catalogue order.
const std::vector<SongPlan>& songPlans();

// The one charter name shared by every song.
const std::string& charterName();

} // namespace foundry
