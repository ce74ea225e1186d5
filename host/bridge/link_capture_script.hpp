#pragma once

#include <string_view>

namespace veloxa::bridge {

// Start-up script run in every document: a click on a link that leaves the local site is
// cancelled and handed to window.__openExternal instead.
extern const std::string_view linkCaptureScript;

} // namespace veloxa::bridge
