#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace veloxa::window::webview2 {

// What the frame tells the view that fills it.
struct FrameEvents {
    std::function<void(RECT client)> resized;
    std::function<void()> activated;
    std::function<void()> closeRequested;
};

// The game's top-level Win32 window: caption, outer size, sizing border and minimise and
// maximise boxes, the large and small icons of icon group 2, and a night-coloured background so
// no white frame shows before the view paints. Closing it asks; it goes only with the object.
class FrameWindow {
  public:
    FrameWindow(const std::wstring& title, int width, int height, bool centre, FrameEvents events);
    FrameWindow(const FrameWindow&) = delete;
    FrameWindow& operator=(const FrameWindow&) = delete;
    ~FrameWindow();

    HWND handle() const { return window_; }
    RECT clientArea() const;

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    FrameEvents events_;
    HBRUSH background_ = nullptr;
    HWND window_ = nullptr;
};

// Top-left corner that centres a box of this size on a screen of that size: half the
// difference, rounded down (negative on a screen smaller than the box).
int centredCorner(int screen, int box);

} // namespace veloxa::window::webview2
