#pragma once

#include <string_view>

namespace veloxa::window::chromium {

// Start-up script that keeps a browser's own extras out of the game window: the default action
// of the shortcuts Chromium acts on (developer tools, new windows and tabs, reload, zoom, find,
// print, save, history, downloads, task manager, fullscreen, closing), of middle and side
// mouse buttons, of Ctrl+wheel zoom and of the context menu is cancelled in the capture phase,
// and window.open opens nothing. The page still receives every event; editing keys (Ctrl with
// A, C, V, X, Y, Z) keep their default so text boxes work.
extern const std::string_view browserUiGuardScript;

} // namespace veloxa::window::chromium
