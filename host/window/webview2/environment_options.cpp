/*
 * Implements the options object that the WebView2 runtime reads while it makes an environment. The
 * strings live as std::wstring members; getters hand out fresh COM-allocated copies through
 * copyOut, and setters store their own copy through copyIn, so neither side depends on the other's
 * buffers. Reference counting and QueryInterface come from ComObject.
 */
#include "environment_options.hpp"

#include "com_handler.hpp"

#include <combaseapi.h>

#include <cwchar>

namespace veloxa::window::webview2 {

namespace {

// A copy the caller frees with CoTaskMemFree, as the interface asks.
HRESULT copyOut(const std::wstring& text, LPWSTR* out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    // The size counts the terminating NUL: a two-character text takes (2 + 1) * 2 = 6 bytes with
    // Windows' 2-byte wchar_t. An empty text still gets a buffer, holding just the NUL.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (*out == nullptr) {
        return E_OUTOFMEMORY;
    }
    std::wmemcpy(*out, text.c_str(), text.size() + 1);
    return S_OK;
}

// Null is stored as an empty string, since a std::wstring cannot be built from a null pointer; the
// matching getter then returns an empty text, not null.
HRESULT copyIn(LPCWSTR value, std::wstring& field) {
    field = value == nullptr ? L"" : value;
    return S_OK;
}

class EnvironmentOptions final
    : public ComObject<ICoreWebView2EnvironmentOptions, IID_ICoreWebView2EnvironmentOptions> {
  public:
    explicit EnvironmentOptions(std::wstring browserArguments)
        : browserArguments_(std::move(browserArguments)) {}

    HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
        return copyOut(browserArguments_, value);
    }
    HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
        return copyIn(value, browserArguments_);
    }
    HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override {
        return copyOut(language_, value);
    }
    HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override {
        return copyIn(value, language_);
    }
    HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
        return copyOut(targetVersion_, value);
    }
    HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
        return copyIn(value, targetVersion_);
    }
    HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* value) override {
        if (value == nullptr) {
            return E_POINTER;
        }
        *value = singleSignOn_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL value) override {
        singleSignOn_ = value;
        return S_OK;
    }

  private:
    std::wstring browserArguments_;
    std::wstring language_;
    // The runtime version the SDK was made for, read from the SDK's own options header.
    std::wstring targetVersion_ = VELOXA_WEBVIEW2_TARGET_VERSION;
    BOOL singleSignOn_ = FALSE;
};

} // namespace

// The caller owns the count of one that the object starts with, so it should adopt the pointer
// into a ComRef; share would add a second reference and leave the first unreleased.
ICoreWebView2EnvironmentOptions* makeEnvironmentOptions(const std::wstring& browserArguments) {
    return new EnvironmentOptions(browserArguments);
}

} // namespace veloxa::window::webview2
