// Where this build's generated content lives, for tests that read the shipped files.
#pragma once

#include <string>

namespace foundry::test {

std::string genDir();

} // namespace foundry::test
