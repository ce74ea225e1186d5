#include "gen_dir.hpp"

namespace foundry::test {

std::string genDir() {
    return VELOXA_GEN_DIR;
}

} // namespace foundry::test
