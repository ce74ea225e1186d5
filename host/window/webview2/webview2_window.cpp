// WebView2 backend: a Win32 frame holding the runtime's controller, on a single-threaded COM
// apartment. Every asynchronous step of set-up is waited for by pumping this thread's messages,
// so each kit call returns with its work done.
#include "binding_script.hpp"
#include "com_handler.hpp"
#include "environment.hpp"
#include "environment_options.hpp"
#include "frame_window.hpp"
#include "runtime_loader.hpp"
#include "wide_text.hpp"
#include "window.hpp"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>

namespace veloxa::window {

const std::string_view engineMissingMessage =
    "未能启动 WebView2 内核。\n"
    "请确认系统已安装 Microsoft Edge WebView2 运行时（Win10/11 一般自带），\n"
    "可从 Microsoft 官网下载安装后重试。";

namespace {

using platform::utf8FromWide;
using platform::wideFromUtf8;
using namespace webview2;

constexpr COREWEBVIEW2_COLOR nightColour{255, 0x05, 0x06, 0x0f};

// Runs this thread's messages until done() holds; false if the loop was told to quit first
// (the quit is posted again for the loop that owns it).
template <class Done> bool pumpUntil(Done done) {
    MSG message;
    while (!done()) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            PostQuitMessage(0);
            return false;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return true;
}

// A text the runtime handed out, freed as its interface asks.
std::string takeText(LPWSTR text) {
    std::string utf8 = text == nullptr ? std::string() : utf8FromWide(text);
    CoTaskMemFree(text);
    return utf8;
}

// One apartment for the life of the window, begun before the frame is made.
struct Apartment {
    bool joined = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    Apartment() = default;
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;
    ~Apartment() {
        if (joined) {
            CoUninitialize();
        }
    }
};

class WebView2Window final : public Window {
  public:
    WebView2Window(const Options& options, std::unique_ptr<Runtime> runtime)
        : origin_(options.origin), autoFocus_(options.autoFocus),
          frame_(wideFromUtf8(options.title), options.width, options.height, options.centre,
                 {.resized = [this](RECT area) { resize(area); },
                  .activated = [this] { focusView(); },
                  .closeRequested = [] { PostQuitMessage(0); }}),
          runtime_(std::move(runtime)) {}

    ~WebView2Window() override {
        // The controller goes first, while its parent window still exists.
        if (controller_) {
            controller_->Close();
        }
        view_.reset();
        controller_.reset();
    }

    bool open(const Options& options) {
        if (frame_.handle() == nullptr || !makeController(options)) {
            return false;
        }
        ComRef<ICoreWebView2Controller2> controller2;
        if (SUCCEEDED(controller_->QueryInterface(
                IID_ICoreWebView2Controller2, reinterpret_cast<void**>(controller2.receive())))) {
            controller2->put_DefaultBackgroundColor(nightColour);
        }
        resize(frame_.clientArea());
        applySettings(options.debug);
        watchNavigation();
        watchNewWindows();
        watchMessages();
        focusView();
        return true;
    }

    void bind(const std::string& name, std::function<void(const std::string&)> fn) override {
        bindings_[name] = std::move(fn);
        const std::string post = "(function (webview) { return function (call) { "
                                 "webview.postMessage('" +
                                 name + ":' + call); }; })(window.chrome.webview)";
        addStartupScript(bindingScript(name, post));
    }

    void addStartupScript(const std::string& script) override {
        bool added = false;
        auto* handler = new ScriptAdded([&added](HRESULT, LPCWSTR) {
            added = true;
            return S_OK;
        });
        if (SUCCEEDED(view_->AddScriptToExecuteOnDocumentCreated(wideFromUtf8(script).c_str(),
                                                                 handler))) {
            pumpUntil([&added] { return added; });
        }
        handler->Release();
    }

    void onRefusedNavigation(std::function<void(const std::string&)> fn) override {
        refused_ = std::move(fn);
    }

    void navigate(const std::string& address) override {
        view_->Navigate(wideFromUtf8(address).c_str());
    }

    void run() override {
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

  private:
    bool makeController(const Options& options) {
        // The runtime may read the variable itself; it is given through the options as well,
        // since whether it does without the SDK's loader is not documented.
        ComRef<ICoreWebView2EnvironmentOptions> environmentOptions;
        environmentOptions.adopt(makeEnvironmentOptions(wideFromUtf8(
            platform::environmentValue("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS").value_or(""))));
        std::optional<HRESULT> made;
        auto* environmentDone = new EnvironmentCompleted(
            [this, &made](HRESULT result, ICoreWebView2Environment* environment) {
                environment_.share(environment);
                made = result;
                return S_OK;
            });
        const HRESULT started = runtime_->createEnvironment(
            options.dataFolder.wstring(), environmentOptions.get(), environmentDone);
        environmentDone->Release();
        if (FAILED(started) || !pumpUntil([&made] { return made.has_value(); }) || FAILED(*made) ||
            !environment_) {
            return false;
        }

        made.reset();
        auto* controllerDone = new ControllerCompleted(
            [this, &made](HRESULT result, ICoreWebView2Controller* controller) {
                controller_.share(controller);
                made = result;
                return S_OK;
            });
        const HRESULT asked =
            environment_->CreateCoreWebView2Controller(frame_.handle(), controllerDone);
        controllerDone->Release();
        if (FAILED(asked) || !pumpUntil([&made] { return made.has_value(); }) || FAILED(*made) ||
            !controller_) {
            return false;
        }
        return SUCCEEDED(controller_->get_CoreWebView2(view_.receive())) && view_;
    }

    void applySettings(bool debug) {
        ComRef<ICoreWebView2Settings> settings;
        if (FAILED(view_->get_Settings(settings.receive())) || !settings) {
            return;
        }
        const BOOL on = debug ? TRUE : FALSE;
        settings->put_AreDefaultContextMenusEnabled(on);
        settings->put_AreDevToolsEnabled(on);
        settings->put_IsStatusBarEnabled(on);
        settings->put_IsZoomControlEnabled(on);
        ComRef<ICoreWebView2Settings3> settings3;
        if (SUCCEEDED(settings->QueryInterface(IID_ICoreWebView2Settings3,
                                               reinterpret_cast<void**>(settings3.receive())))) {
            settings3->put_AreBrowserAcceleratorKeysEnabled(on);
        }
    }

    bool isOwnOrigin(const std::string& address) const {
        return address.starts_with(origin_) &&
               (address.size() == origin_.size() || address[origin_.size()] == '/');
    }

    // A top-level navigation off the origin (about:blank included) is cancelled and its address
    // handed to the host.
    void watchNavigation() {
        auto* handler = new NavigationStarting(
            [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                LPWSTR uri = nullptr;
                args->get_Uri(&uri);
                const std::string address = takeText(uri);
                if (!isOwnOrigin(address)) {
                    args->put_Cancel(TRUE);
                    if (refused_) {
                        refused_(address);
                    }
                }
                return S_OK;
            });
        EventRegistrationToken token{};
        view_->add_NavigationStarting(handler, &token);
        handler->Release();
    }

    // window.open and links that ask for a new window open nothing.
    void watchNewWindows() {
        auto* handler = new NewWindowRequested(
            [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                args->put_Handled(TRUE);
                return S_OK;
            });
        EventRegistrationToken token{};
        view_->add_NewWindowRequested(handler, &token);
        handler->Release();
    }

    // "<name>:[number, text]" from a bound function; run only for a page of the origin, and the
    // call's promise settled either way.
    void watchMessages() {
        auto* handler = new WebMessageReceived(
            [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                LPWSTR source = nullptr;
                args->get_Source(&source);
                const bool trusted = isOwnOrigin(takeText(source));
                LPWSTR text = nullptr;
                if (FAILED(args->TryGetWebMessageAsString(&text))) {
                    return S_OK;
                }
                const std::string message = takeText(text);
                const std::size_t colon = message.find(':');
                if (colon == std::string::npos) {
                    return S_OK;
                }
                const std::string name = message.substr(0, colon);
                const auto call = nlohmann::json::parse(message.substr(colon + 1), nullptr, false);
                if (!call.is_array() || call.size() != 2 || !call[0].is_number_integer() ||
                    !call[1].is_string()) {
                    return S_OK;
                }
                // Only a bound name is ever written into the settling script.
                const auto binding = bindings_.find(name);
                if (binding == bindings_.end()) {
                    return S_OK;
                }
                if (trusted) {
                    binding->second(call[1].get<std::string>());
                }
                settle(name, call[0].get<long long>(), trusted);
                return S_OK;
            });
        EventRegistrationToken token{};
        view_->add_WebMessageReceived(handler, &token);
        handler->Release();
    }

    void settle(const std::string& name, long long number, bool succeeded) {
        const std::string script = "window." + settleFunctionName(name) + "(" +
                                   std::to_string(number) + ", " + (succeeded ? "true" : "false") +
                                   ");";
        auto* handler = new ScriptRun([](HRESULT, LPCWSTR) { return S_OK; });
        view_->ExecuteScript(wideFromUtf8(script).c_str(), handler);
        handler->Release();
    }

    void resize(RECT area) {
        if (controller_) {
            controller_->put_Bounds(area);
        }
    }

    void focusView() {
        if (controller_ && autoFocus_) {
            controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
        }
    }

    std::string origin_;
    bool autoFocus_;
    Apartment apartment_; // first in, last out: every COM object goes before it
    FrameWindow frame_;
    std::unique_ptr<Runtime> runtime_; // its library stays loaded while its objects live
    ComRef<ICoreWebView2Environment> environment_;
    ComRef<ICoreWebView2Controller> controller_;
    ComRef<ICoreWebView2> view_;
    std::map<std::string, std::function<void(const std::string&)>> bindings_;
    std::function<void(const std::string&)> refused_;
};

} // namespace

std::unique_ptr<Window> createWindow(const Options& options) {
    // Looked for before anything shows, so a machine without it sees only the message.
    std::unique_ptr<Runtime> runtime = findRuntime();
    if (!runtime) {
        return nullptr;
    }
    auto window = std::make_unique<WebView2Window>(options, std::move(runtime));
    if (!window->open(options)) {
        return nullptr;
    }
    return window;
}

} // namespace veloxa::window
