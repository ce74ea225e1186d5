#pragma once

namespace veloxa::app {

// Read by the embedded browser at start: pages may start audio without a gesture (the pack
// pages build their audio graph while they load).
inline const char* const browserArgumentsVariable = "WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS";
inline const char* const browserArguments =
    "--autoplay-policy=no-user-gesture-required --disable-features=msEdgeAutoplayLimit";

} // namespace veloxa::app
