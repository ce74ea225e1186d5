// The select screen's title order, written again from its rule so the catalogue can be
// checked against it: strip leading whitespace - [ ( ' " 「 『, lower-case a Latin start,
// otherwise a NUL-prefixed key; keys compare as UTF-16 code units.
#pragma once

#include <string>

namespace foundry::test {

std::u16string titleKey(const std::string& title, const std::string& sortAs);

} // namespace foundry::test
