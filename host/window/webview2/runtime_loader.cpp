/*
 * Finds a WebView2 runtime, loads its DLL and hides the differing entry points behind Runtime.
 * findRuntime tries its sources in turn, and a source that is absent, does not load or lacks the
 * expected function yields null, so the search moves on. ClientRuntime calls the runtime's client
 * DLL directly, while LoaderRuntime goes through the SDK's loader DLL. Either one owns its module
 * and unloads it when destroyed, so it must outlive the COM objects made through it.
 */
#include "runtime_loader.hpp"

#include "environment.hpp"
#include "wide_text.hpp"

#include <windows.h>

#include <array>
#include <optional>
#include <utility>

namespace veloxa::window::webview2 {

namespace {

// Documented: the runtime's EdgeUpdate client id, whose key holds the installed version in
// "pv" (missing, empty or 0.0.0.0 when not installed).
const wchar_t* const runtimeClientKey =
    L"Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";

// Not documented, and relied on: the same key's "location" value is the folder that holds one
// sub-folder per installed version; the runtime's client DLL is
// EBWebView\x64\EmbeddedBrowserWebView.dll inside a version's folder (or inside the folder
// named by WEBVIEW2_BROWSER_EXECUTABLE_FOLDER); its entry point
// CreateWebViewEnvironmentWithOptionsInternal takes (check for a running instance, runtime kind,
// data folder, options, handler), the kind being 0 for an installed runtime and 1 for a
// fixed-version folder.
const wchar_t* const clientLibrary = L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll";
const char* const clientEntry = "CreateWebViewEnvironmentWithOptionsInternal";
constexpr int installedRuntime = 0;
constexpr int fixedVersionRuntime = 1;

using ClientEntry = HRESULT(STDMETHODCALLTYPE*)(
    bool, int, PCWSTR, IUnknown*, ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);
using LoaderEntry =
    HRESULT(STDMETHODCALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                                ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

// Gives null when the module does not export the name. The step through void* avoids the warning
// some compilers give for casting between unrelated function types.
template <class Function> Function entryPoint(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

class ClientRuntime final : public Runtime {
  public:
    ClientRuntime(HMODULE module, ClientEntry entry, int kind)
        : module_(module), entry_(entry), kind_(kind) {}
    ~ClientRuntime() override { FreeLibrary(module_); }

    HRESULT createEnvironment(
        const std::wstring& dataFolder, ICoreWebView2EnvironmentOptions* options,
        ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) override {
        return entry_(true, kind_, dataFolder.c_str(), options, handler);
    }

  private:
    HMODULE module_;
    ClientEntry entry_;
    int kind_;
};

class LoaderRuntime final : public Runtime {
  public:
    LoaderRuntime(HMODULE module, LoaderEntry entry) : module_(module), entry_(entry) {}
    ~LoaderRuntime() override { FreeLibrary(module_); }

    HRESULT createEnvironment(
        const std::wstring& dataFolder, ICoreWebView2EnvironmentOptions* options,
        ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) override {
        // The null browser folder leaves it to the loader to find an installed runtime.
        return entry_(nullptr, dataFolder.c_str(), options, handler);
    }

  private:
    HMODULE module_;
    LoaderEntry entry_;
};

// Reads a string value in two calls, the first for its size and the second for its text. A missing
// value, one of another type and an empty one all come back as nullopt, so callers need a single
// test.
std::optional<std::wstring> registryText(HKEY root, const std::wstring& key, const wchar_t* name) {
    DWORD bytes = 0;
    // Sizes are in bytes and include the NUL. Refusing less than one character here keeps the size
    // from being too small for the subtraction below.
    if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
            ERROR_SUCCESS ||
        bytes < sizeof(wchar_t)) {
        return std::nullopt;
    }
    std::wstring text(bytes / sizeof(wchar_t), L'\0');
    // bytes goes in as the capacity and comes out as the size copied, so the trim uses the second
    // call's figure. Five characters are 12 bytes: a buffer of 6, cut to 5.
    if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, text.data(), &bytes) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    text.resize(bytes / sizeof(wchar_t) - 1); // without the NUL
    if (text.empty()) {
        return std::nullopt;
    }
    return text;
}

// Loads the client DLL below a version's folder. The module passes to the ClientRuntime on success
// and is freed here if the entry point is not found.
std::unique_ptr<Runtime> clientIn(const std::wstring& folder, int kind) {
    const std::wstring path = folder + clientLibrary;
    // Its own dependencies are looked for beside it, not beside the game.
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) {
        return nullptr;
    }
    if (const auto entry = entryPoint<ClientEntry>(module, clientEntry)) {
        return std::make_unique<ClientRuntime>(module, entry, kind);
    }
    FreeLibrary(module);
    return nullptr;
}

std::unique_ptr<Runtime> installedClient() {
    // EdgeUpdate's machine-wide key normally sits in the 32-bit registry view, which a 64-bit
    // process reaches through WOW6432Node; hence that path comes first.
    const std::array<std::pair<HKEY, std::wstring>, 3> places{{
        {HKEY_LOCAL_MACHINE, std::wstring(L"SOFTWARE\\WOW6432Node\\") + runtimeClientKey},
        {HKEY_LOCAL_MACHINE, std::wstring(L"SOFTWARE\\") + runtimeClientKey},
        {HKEY_CURRENT_USER, std::wstring(L"Software\\") + runtimeClientKey},
    }};
    for (const auto& [root, key] : places) {
        const auto version = registryText(root, key, L"pv");
        const auto location = registryText(root, key, L"location");
        if (!version || *version == L"0.0.0.0" || !location) {
            continue;
        }
        if (auto runtime = clientIn(*location + L"\\" + *version, installedRuntime)) {
            return runtime;
        }
    }
    return nullptr;
}

std::unique_ptr<Runtime> loaderBesideExecutable() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return nullptr;
        }
        // A truncated path returns the full buffer size, so a length below it means the whole path
        // fitted. Otherwise the buffer doubles, from 260 to 520 to 1040, and the call is repeated.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    // Keeps the part up to and including the last backslash: for C:\Games\game.exe that is index
    // 8, so 9 characters, C:\Games\, stay in front of the DLL's name.
    path = path.substr(0, path.find_last_of(L'\\') + 1) + L"WebView2Loader.dll";
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) {
        return nullptr;
    }
    if (const auto entry =
            entryPoint<LoaderEntry>(module, "CreateCoreWebView2EnvironmentWithOptions")) {
        return std::make_unique<LoaderRuntime>(module, entry);
    }
    FreeLibrary(module);
    return nullptr;
}

} // namespace

std::unique_ptr<Runtime> findRuntime() {
    // A folder named here but without a loadable client is passed over, and the installed runtime
    // is tried next.
    if (const auto folder = platform::environmentValue("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER")) {
        if (auto runtime = clientIn(platform::wideFromUtf8(*folder), fixedVersionRuntime)) {
            return runtime;
        }
    }
    if (auto runtime = installedClient()) {
        return runtime;
    }
    return loaderBesideExecutable();
}

} // namespace veloxa::window::webview2
