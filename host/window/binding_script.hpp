#pragma once

#include <string>
#include <string_view>

namespace veloxa::window {

// Page-side half of a bound function, the same for every backend. It defines window.<name>,
// which checks its arguments in the page (other than exactly one string: rejected, nothing is
// posted), posts the text with a call number through postFunction (a page expression naming
// the backend's raw channel, called with one JSON text "[number, text]"), and returns a promise
// that the host settles by calling settleFunctionName(name) with the number and true or false.
std::string bindingScript(std::string_view name, std::string_view postFunction);

// The page function the host calls to settle a call: window.<this>(number, succeeded).
std::string settleFunctionName(std::string_view name);

} // namespace veloxa::window
