#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace veloxa::window::chromium {

struct HeldLook {
    std::string title;               // caption: Chromium would show the document's title
    std::vector<unsigned long> icon; // _NET_WM_ICON value: Chromium would show the favicon
    int x = 0;                       // outer box, window-manager frame included
    int y = 0;
    int width = 0;
    int height = 0;
    unsigned long background = 0; // 0xRRGGBB shown wherever Chromium has not drawn yet
};

// Holds the browser's top-level X window to the game's look: on the first sight of the window
// it sets the background and fits the outer box once (the frame extents are only known after
// the window manager has framed it), and from then on puts caption and icon back whenever the
// browser rewrites them (on every title change and navigation).
class X11WindowKeeper {
  public:
    // nullptr when no display can be opened.
    static std::unique_ptr<X11WindowKeeper> open();
    ~X11WindowKeeper();
    X11WindowKeeper(const X11WindowKeeper&) = delete;
    X11WindowKeeper& operator=(const X11WindowKeeper&) = delete;

    int screenWidth() const;
    int screenHeight() const;

    // Shows a plain window of the night colour over the outer box, above everything and
    // letting input through, until uncover(): no light frame shows while the browser starts.
    void cover(const HeldLook& look);
    void uncover();
    bool covered() const { return cover_ != 0; }

    // Starts looking for the normal top-level window of the browser process.
    void hold(pid_t browser, HeldLook look);

    int fd() const;
    bool found() const { return window_ != 0; }

    // Handles whatever the X server has sent, and looks for the window while it is not found.
    void pump();

  private:
    struct Display;
    explicit X11WindowKeeper(Display* display);

    unsigned long findWindow(unsigned long parent, int depth);
    bool isBrowserWindow(unsigned long window);
    void take(unsigned long window);
    void holdCaption();
    void holdIcon();
    void fitOnce();

    Display* display_;
    pid_t browser_ = 0;
    HeldLook look_;
    unsigned long window_ = 0;
    unsigned long cover_ = 0;
    bool fitted_ = false;
};

} // namespace veloxa::window::chromium
