#pragma once

#include <WebView2.h>

#include <memory>
#include <string>

namespace veloxa::window::webview2 {

// An installed WebView2 runtime, found without the SDK's static loader (built for MSVC only),
// so the game stays one executable.
class Runtime {
  public:
    virtual ~Runtime() = default;

    // Starts making the environment on the data folder; handler runs later, on this thread,
    // from the message loop.
    virtual HRESULT
    createEnvironment(const std::wstring& dataFolder, ICoreWebView2EnvironmentOptions* options,
                      ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) = 0;
};

// In this order: the folder named by WEBVIEW2_BROWSER_EXECUTABLE_FOLDER; the installed
// runtime that EdgeUpdate's client key names (machine-wide, then per user); the SDK's
// WebView2Loader.dll beside the executable. nullptr when none is there.
std::unique_ptr<Runtime> findRuntime();

} // namespace veloxa::window::webview2
