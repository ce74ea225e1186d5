#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veloxa::window {

struct Options {
    std::filesystem::path dataFolder; // browser profile: storage, cache
    std::string title;
    int width = 0; // outer size, decorations included
    int height = 0;
    // PNG images; one that fails to load is skipped. The WebView2 backend takes the executable's
    // icon group 2 instead, which holds the same images.
    std::vector<std::span<const std::byte>> icons;
    bool centre = false;    // top-left at floor((screen - size) / 2) of the primary screen
    bool autoFocus = false; // keyboard focus moves into the view on every activation
    bool debug = false;     // context menu and developer tools
    // The one origin ("http://host:port") the window shows at top level. Only its top-level
    // document may call a bound function; a top-level navigation anywhere else is refused.
    std::string origin;
};

// A top-level window holding a web view. Every call comes from the thread that created it;
// destroying the object destroys the window.
class Window {
  public:
    virtual ~Window() = default;

    // Gives every document a function window.<name>(text) returning a promise; a call with other
    // than exactly one string argument is rejected in the page and never reaches fn, and so is
    // a call from anything but the top-level document of the window's origin.
    virtual void bind(const std::string& name, std::function<void(const std::string&)> fn) = 0;

    // Script run at the creation of every document, before the document's own scripts.
    virtual void addStartupScript(const std::string& script) = 0;

    // Receives the address of every refused top-level navigation (one that leaves the origin).
    virtual void onRefusedNavigation(std::function<void(const std::string&)> fn) = 0;

    // Shows the address and makes it the window's home: once a document of the origin has been
    // shown, any top-level document off the origin that gets past the refusal (about:blank, a
    // step back in history to the window's blank start page) brings the window back home.
    virtual void navigate(const std::string& address) = 0;

    // Runs the message loop; returns once the user has closed the window.
    virtual void run() = 0;
};

// nullptr when the window or its web view cannot be created.
std::unique_ptr<Window> createWindow(const Options& options);

// The second start-up message in this backend's words: its browser engine could not be started
// (lines joined by line feeds).
extern const std::string_view engineMissingMessage;

} // namespace veloxa::window
