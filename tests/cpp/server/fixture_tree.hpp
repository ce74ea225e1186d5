// The fixture tree embedded from tests/cpp/server/fixture, and its files read from disk.
#pragma once

#include "embed/tree.hpp"

#include <fstream>
#include <sstream>
#include <string>

namespace veloxa::embed {
const Tree& fixtureTree();
}

inline std::string fixtureFile(const std::string& path) {
    std::ifstream in(std::string(VELOXA_FIXTURE_DIR) + "/" + path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
