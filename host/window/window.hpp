#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace veloxa::window {

struct Options {
    std::filesystem::path dataFolder; // browser profile: storage, cache
    std::string title;
    int width = 0; // outer size, decorations included
    int height = 0;
    std::vector<std::span<const std::byte>> icons; // PNG images; one that fails to load is skipped
    bool centre = false;    // top-left at floor((screen - size) / 2) of the primary monitor
    bool autoFocus = false; // keyboard focus moves into the view on every activation
    bool debug = false;     // context menu and developer tools
};

// A top-level window holding a web view. Every call comes from the thread that created it;
// destroying the object destroys the window.
class Window {
  public:
    virtual ~Window() = default;

    // Gives every document a function window.<name>(text) returning a promise; a call with other
    // than exactly one string argument is rejected in the page and never reaches fn.
    virtual void bind(const std::string& name, std::function<void(const std::string&)> fn) = 0;

    // Script run at the creation of every document, before the document's own scripts.
    virtual void addStartupScript(const std::string& script) = 0;

    virtual void navigate(const std::string& address) = 0;

    // Runs the message loop; returns once the user has closed the window.
    virtual void run() = 0;
};

// nullptr when the window or its web view cannot be created.
std::unique_ptr<Window> createWindow(const Options& options);

} // namespace veloxa::window
