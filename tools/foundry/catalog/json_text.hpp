// The small pieces of JSON text the catalogue and chart files are made of.
#pragma once

#include <string>
#include <string_view>

namespace foundry {

// A JSON string literal, quotes included; UTF-8 passes through unchanged.
std::string jsonString(std::string_view text);

// A number rounded to `decimals` places, in plain form with trailing zeros dropped
// ("1.3", "2.747", "180").
std::string jsonNumber(double value, int decimals);

} // namespace foundry
