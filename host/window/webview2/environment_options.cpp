#include "environment_options.hpp"

#include <combaseapi.h>

#include <cwchar>

namespace veloxa::window::webview2 {

namespace {

// A copy the caller frees with CoTaskMemFree, as the interface asks.
HRESULT copyOut(const std::wstring& text, LPWSTR* out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (*out == nullptr) {
        return E_OUTOFMEMORY;
    }
    std::wmemcpy(*out, text.c_str(), text.size() + 1);
    return S_OK;
}

class EnvironmentOptions final : public ICoreWebView2EnvironmentOptions {
  public:
    explicit EnvironmentOptions(std::wstring browserArguments)
        : browserArguments_(std::move(browserArguments)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (IsEqualIID(id, IID_ICoreWebView2EnvironmentOptions) || IsEqualIID(id, IID_IUnknown)) {
            *object = static_cast<ICoreWebView2EnvironmentOptions*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
        return copyOut(browserArguments_, value);
    }
    HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override {
        browserArguments_ = value == nullptr ? L"" : value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override {
        return copyOut(language_, value);
    }
    HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override {
        language_ = value == nullptr ? L"" : value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
        return copyOut(targetVersion_, value);
    }
    HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override {
        targetVersion_ = value == nullptr ? L"" : value;
        return S_OK;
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
    ~EnvironmentOptions() = default;

    std::wstring browserArguments_;
    std::wstring language_;
    // The runtime version the SDK was made for, read from the SDK's own options header.
    std::wstring targetVersion_ = VELOXA_WEBVIEW2_TARGET_VERSION;
    BOOL singleSignOn_ = FALSE;
    ULONG references_ = 1;
};

} // namespace

ICoreWebView2EnvironmentOptions* makeEnvironmentOptions(const std::wstring& browserArguments) {
    return new EnvironmentOptions(browserArguments);
}

} // namespace veloxa::window::webview2
