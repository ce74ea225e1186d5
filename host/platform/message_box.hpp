#pragma once

#include <string>

namespace veloxa::platform {

// Modal information box with one OK button; returns once dismissed. Lines are joined by line
// feeds (Windows shows them with CR LF). On Linux without a display the text goes to standard
// error instead, so a failure is never silent.
void messageBox(const std::string& text, const std::string& caption);

} // namespace veloxa::platform
