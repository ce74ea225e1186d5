// Window kit backend: Debian's Chromium as an app window, driven over the DevTools pipe.
#include "binding_script.hpp"
#include "browser_process.hpp"
#include "browser_ui_guard_script.hpp"
#include "devtools_connection.hpp"
#include "home_origin.hpp"
#include "launch_arguments.hpp"
#include "png_icons.hpp"
#include "window.hpp"
#include "x11_window_keeper.hpp"

#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <map>

namespace veloxa::window {

const std::string_view engineMissingMessage =
    "未能启动 Chromium 内核。\n"
    "请确认系统已安装 Chromium 浏览器（Debian 软件包 chromium，常见发行版均可安装），\n"
    "可用系统的软件包管理器安装后重试。";

namespace chromium {
namespace {

using namespace std::chrono_literals;

constexpr unsigned long nightColour = 0x05060f; // the theme's background, until the page draws
// %23 is the escaped # of the colour: a bare # in a data: URL would start the fragment and cut the
// page short. The colour equals nightColour, so the blank start looks like the background.
const char* const blankPage = "data:text/html,<html style=\"background:%2305060f\"></html>";
constexpr auto startTimeout = 60s; // a loaded machine takes seconds to bring Chromium up
constexpr auto coverLimit = 10s;   // a page that never paints must not hide the window for good

// A binding named "save" gets the channel "__veloxaPost_save". Runtime.bindingCalled reports this
// channel name, so it is also the key of bindings_.
std::string rawChannel(const std::string& name) {
    return "__veloxaPost_" + name;
}

// What the browser reported about one JavaScript context, kept so that called() can judge a caller
// by that and not by its payload.
struct ExecutionContext {
    std::string origin;
    std::string frame;
    // True for the context of the page's own scripts, false for isolated worlds.
    bool isDefault = false;
};

class ChromiumWindow final : public Window {
  public:
    // pipe_ takes its descriptors from the member process_, because the parameter of similar name
    // has been moved from by then.
    ChromiumWindow(BrowserProcess process, std::unique_ptr<X11WindowKeeper> keeper,
                   const Options& options)
        : process_(std::move(process)), pipe_(process_.commands(), process_.replies()),
          keeper_(std::move(keeper)), origin_(options.origin), debug_(options.debug) {
        // The callback captures this, so the object must stay at one address for as long as pipe_
        // can wait.
        pipe_.whileWaiting(keeper_->fd(), [this] { keeper_->pump(); });
    }

    // Asks for an orderly exit and waits up to 2 s for the answer. keeper_ is still alive in this
    // body, so it goes on being pumped during the wait.
    ~ChromiumWindow() override {
        if (!closed_) {
            try {
                pipe_.call("Browser.close", Json::object(), {}, 2s);
            } catch (const std::exception&) {
                // it is going anyway: the pipe closes next
            }
        }
    }

    // Waits for the app window's page, attaches to it and sets the guards in place.
    void attach() {
        // Turning discovery on also reports the targets that already exist, so a page opened
        // before this call is still found below.
        pipe_.call("Target.setDiscoverTargets", {{"discover", true}}, {}, startTimeout);
        const auto deadline = std::chrono::steady_clock::now() + startTimeout;
        // nextEvent() can come back empty before its 200 ms are up, for instance when only part of
        // a message arrived, so the deadline alone keeps the overall limit. Other events taken
        // here are dropped.
        while (page_.empty()) {
            if (std::chrono::steady_clock::now() > deadline) {
                throw ConnectionLost("no app window appeared");
            }
            if (auto event = pipe_.nextEvent(200ms)) {
                const Json& info = (*event)["params"].value("targetInfo", Json::object());
                if (event->value("method", "") == "Target.targetCreated" &&
                    info.value("type", "") == "page") {
                    page_ = info.value("targetId", "");
                }
            }
        }
        // With flatten, the page's messages share the pipe with the browser's own and are told
        // apart by sessionId, which handle() checks.
        session_ = pipe_
                       .call("Target.attachToTarget", {{"targetId", page_}, {"flatten", true}}, {},
                             startTimeout)
                       .value("sessionId", "");
        // These must be on before the first navigate(): lifecycle events report the first paint,
        // Runtime reports the contexts called() looks up, and Fetch holds document requests for
        // paused().
        pipe_.call("Page.enable", Json::object(), session_);
        pipe_.call("Page.setLifecycleEventsEnabled", {{"enabled", true}}, session_);
        pipe_.call("Runtime.enable", Json::object(), session_);
        pipe_.call("Fetch.enable",
                   {{"patterns",
                     Json::array({{{"resourceType", "Document"}, {"requestStage", "Request"}}})}},
                   session_);
        if (!debug_) {
            addStartupScript(std::string(browserUiGuardScript));
        }
    }

    // The page may call while these commands are still being waited for. Such a call stays queued
    // as an event and finds its entry in bindings_ when the loop reaches it. Binding a name again
    // replaces its function.
    void bind(const std::string& name, std::function<void(const std::string&)> fn) override {
        const std::string channel = rawChannel(name);
        pipe_.call("Runtime.addBinding", {{"name", channel}}, session_);
        addStartupScript(bindingScript(name, "window." + channel));
        bindings_[channel] = {name, std::move(fn)};
    }

    void addStartupScript(const std::string& script) override {
        pipe_.call("Page.addScriptToEvaluateOnNewDocument", {{"source", script}}, session_);
    }

    void onRefusedNavigation(std::function<void(const std::string&)> fn) override {
        refused_ = std::move(fn);
    }

    // Not waited for: the reply comes once the document is on its way, and that needs its
    // request let through by the loop first.
    void navigate(const std::string& address) override {
        home_ = address;
        pipe_.send("Page.navigate", {{"url", address}}, session_);
    }

    // The cover limit counts from here, not from the browser's start. Once it has passed,
    // uncover() is called on every turn of the loop, so it has to bear repeated calls.
    void run() override {
        const auto uncoverBy = std::chrono::steady_clock::now() + coverLimit;
        try {
            while (!closed_) {
                if (auto event = pipe_.nextEvent(100ms)) {
                    handle(*event);
                }
                if (std::chrono::steady_clock::now() > uncoverBy) {
                    keeper_->uncover();
                }
            }
        } catch (const ConnectionLost&) {
            // the browser is gone: the window has closed
        }
        // Set after a lost connection too, so that the destructor does not send Browser.close into
        // a dead pipe.
        closed_ = true;
    }

  private:
    struct Binding {
        std::string name;
        std::function<void(const std::string&)> fn;
    };

    void handle(const Json& event) {
        const std::string method = event.value("method", "");
        const Json& params = event.contains("params") ? event["params"] : Json::object();
        if (method == "Target.targetDestroyed" && params.value("targetId", "") == page_) {
            closed_ = true;
        } else if (method == "Target.detachedFromTarget" &&
                   params.value("sessionId", "") == session_) {
            closed_ = true;
        } else if (method == "Target.targetCreated") {
            closeExtraTarget(params.value("targetInfo", Json::object()));
        } else if (method == "Target.targetInfoChanged" &&
                   params.value("targetInfo", Json::object()).value("targetId", "") == page_) {
            // No history: the back button and its keys have nowhere to go. Cleared on this
            // browser-side report of the page's new document rather than on the page's own, which
            // can come before the browser has taken the document into its history (the document
            // before would stay there, a step back away).
            pipe_.send("Page.resetNavigationHistory", Json::object(), session_);
        } else if (event.value("sessionId", "") != session_) {
            return;
        } else if (method == "Runtime.executionContextCreated") {
            const Json& context = params["context"];
            const Json& aux = context.value("auxData", Json::object());
            contexts_[context.value("id", 0)] = {context.value("origin", ""),
                                                 aux.value("frameId", ""),
                                                 aux.value("isDefault", false)};
        } else if (method == "Runtime.executionContextDestroyed") {
            contexts_.erase(params.value("executionContextId", 0));
        } else if (method == "Runtime.executionContextsCleared") {
            contexts_.clear();
        } else if (method == "Runtime.bindingCalled") {
            called(params);
        } else if (method == "Fetch.requestPaused") {
            paused(params);
        } else if (method == "Page.frameNavigated" && !params["frame"].contains("parentId")) {
            showsOrigin_ = onOrigin(params["frame"].value("url", ""), origin_);
            shownOrigin_ = shownOrigin_ || showsOrigin_;
            // A document no request was made for (about:blank, or the blank start page reached by
            // a step back in history) gets past the origin rule; it would leave the player
            // before an empty window, so the window goes home instead.
            if (!showsOrigin_ && shownOrigin_ && !home_.empty()) {
                pipe_.send("Page.navigate", {{"url", home_}}, session_);
            }
        } else if (method == "Page.lifecycleEvent" && params.value("name", "") == "firstPaint" &&
                   params.value("frameId", "") == page_ && showsOrigin_) {
            keeper_->uncover(); // the first page of the game has drawn over the blank start
        } else if (method == "Page.javascriptDialogOpening" &&
                   params.value("type", "") == "beforeunload") {
            pipe_.send("Page.handleJavaScriptDialog", {{"accept", true}}, session_);
        }
    }

    // Anything the page or a shortcut opened beside the game window (a second window, developer
    // tools) is closed at once.
    void closeExtraTarget(const Json& info) {
        const std::string id = info.value("targetId", "");
        const std::string type = info.value("type", "");
        const bool devtools = info.value("url", "").starts_with("devtools://");
        if (id != page_ && (type == "page" || devtools) && !(debug_ && devtools)) {
            pipe_.send("Target.closeTarget", {{"targetId", id}});
        }
    }

    // The payload must be an array of an integer call number and a text, such as [7, "hi"].
    // Anything else is ignored without an answer, and parse() is told not to throw on text that is
    // not JSON.
    void called(const Json& params) {
        const auto binding = bindings_.find(params.value("name", ""));
        const int contextId = params.value("executionContextId", 0);
        const Json call = Json::parse(params.value("payload", ""), nullptr, false);
        if (binding == bindings_.end() || !call.is_array() || call.size() != 2 ||
            !call[0].is_number_integer() || !call[1].is_string()) {
            return;
        }
        const auto context = contexts_.find(contextId);
        // An embedded frame, an isolated world, another origin or a context no longer on record is
        // refused.
        const bool allowed = context != contexts_.end() && context->second.isDefault &&
                             context->second.frame == page_ && context->second.origin == origin_;
        if (allowed) {
            binding->second.fn(call[1].get<std::string>());
        }
        // Answers in the context that called, once the bound function has returned. The flag tells
        // whether the call was let through, not how it fared: call 7 gets (7, true), or (7, false)
        // when refused, so a refused caller also hears back.
        const std::string settle = "window." + settleFunctionName(binding->second.name) + "(" +
                                   std::to_string(call[0].get<long long>()) + ", " +
                                   (allowed ? "true" : "false") + ")";
        pipe_.send("Runtime.evaluate", {{"expression", settle}, {"contextId", contextId}},
                   session_);
    }

    // Every document request of the top-level frame is held here first: one for another origin
    // is dropped (as if cancelled, so the game's page stays), and its address handed on.
    void paused(const Json& params) {
        // A paused request stays held until it is failed or continued, so both paths have to send
        // one of the two. Frames inside the page are let through whatever their address.
        const std::string request = params.value("requestId", "");
        const std::string address = params["request"].value("url", "");
        const bool topLevel = params.value("frameId", "") == page_;
        if (topLevel && !onOrigin(address, origin_)) {
            pipe_.send("Fetch.failRequest", {{"requestId", request}, {"errorReason", "Aborted"}},
                       session_);
            if (refused_) {
                refused_(address);
            }
            return;
        }
        pipe_.send("Fetch.continueRequest", {{"requestId", request}}, session_);
    }

    BrowserProcess process_;
    DevToolsConnection pipe_;
    std::unique_ptr<X11WindowKeeper> keeper_;
    std::string origin_;
    bool debug_;
    std::string page_;
    std::string session_;
    bool closed_ = false;
    bool showsOrigin_ = false;
    bool shownOrigin_ = false; // a document of the origin has been shown
    std::string home_;         // the address last navigated to by the host
    std::map<std::string, Binding> bindings_;
    std::map<int, ExecutionContext> contexts_;
    std::function<void(const std::string&)> refused_;
};

// Rounds down below zero too: a width of 1280 on a screen of 1920 gives 320, and a height of 1001
// on a screen of 800 gives -101, where integer division would give -100.
int centredCorner(int screen, int size) {
    return static_cast<int>(std::floor((screen - size) / 2.0));
}

} // namespace
} // namespace chromium

// Returns null when the keeper cannot be opened, the browser cannot be started or attaching to its
// page fails.
std::unique_ptr<Window> createWindow(const Options& options) {
    using namespace chromium;
    auto keeper = X11WindowKeeper::open();
    if (!keeper) {
        return nullptr;
    }
    // A write to a browser that has just gone must fail, not end the host.
    signal(SIGPIPE, SIG_IGN);
    const int x = options.centre ? centredCorner(keeper->screenWidth(), options.width) : 0;
    const int y = options.centre ? centredCorner(keeper->screenHeight(), options.height) : 0;
    const HeldLook look{.title = options.title,
                        .icon = iconProperty(options.icons),
                        .x = x,
                        .y = y,
                        .width = options.width,
                        .height = options.height,
                        .background = nightColour};
    // The cover needs no browser and goes up before one is started; hold() has to wait for the
    // pid.
    keeper->cover(look);
    const char* extra = std::getenv("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS");
    auto process = BrowserProcess::start(
        "chromium", launchArguments({.dataFolder = options.dataFolder,
                                     .width = options.width,
                                     .height = options.height,
                                     .x = x,
                                     .y = y,
                                     .startPage = blankPage,
                                     .extraArguments = extra != nullptr ? extra : "",
                                     .sandbox = geteuid() != 0}));
    if (!process) {
        return nullptr;
    }
    // Must come before the next statement, which moves both process and keeper into the window.
    keeper->hold(process->pid(), look);
    auto window = std::make_unique<ChromiumWindow>(std::move(*process), std::move(keeper), options);
    try {
        window->attach();
    } catch (const std::exception&) {
        // Error replies and timeouts both end here. Dropping the window runs its destructor, which
        // asks the browser to close before the process is ended.
        return nullptr;
    }
    return window;
}

} // namespace veloxa::window
