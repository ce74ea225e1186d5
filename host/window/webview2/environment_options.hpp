#pragma once

#include <WebView2.h>

#include <string>

namespace veloxa::window::webview2 {

// The options given when the environment is made. The SDK's own implementation of them needs
// WRL, which only MSVC has. A new object holds one reference.
ICoreWebView2EnvironmentOptions* makeEnvironmentOptions(const std::wstring& browserArguments);

} // namespace veloxa::window::webview2
