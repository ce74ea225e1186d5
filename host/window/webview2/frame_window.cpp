/*
 * Creates the game's native frame and turns its window messages into the FrameEvents callbacks.
 * The constructor registers the window class, then creates and shows the window, passing its own
 * pointer along; procedure stores that pointer in the window and uses it to find the object for
 * later messages. Resizing, activation and closing are reported to the owner, and the destructor
 * is what destroys the window.
 */
#include "frame_window.hpp"

namespace veloxa::window::webview2 {

namespace {

const wchar_t* const className = L"VELOXA";
constexpr WORD iconGroup = 2;
constexpr COLORREF nightColour = RGB(0x05, 0x06, 0x0f);

// Asks for the exact size the system uses for this kind of icon, so the image is picked from the
// group for that size and not scaled from the default one.
HICON groupIcon(HINSTANCE instance, int widthMetric, int heightMetric) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(iconGroup), IMAGE_ICON,
                                         GetSystemMetrics(widthMetric),
                                         GetSystemMetrics(heightMetric), LR_DEFAULTCOLOR));
}

} // namespace

// Plain division rounds towards zero, so negative differences are handled apart to round down.
// 1080 and 720 give 180; a difference of -33 gives -(34 / 2) = -17, where -33 / 2 would give -16.
int centredCorner(int screen, int box) {
    const int difference = screen - box;
    return difference >= 0 ? difference / 2 : -((-difference + 1) / 2);
}

FrameWindow::FrameWindow(const std::wstring& title, int width, int height, bool centre,
                         FrameEvents events)
    : events_(std::move(events)), background_(CreateSolidBrush(nightColour)) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = groupIcon(instance, SM_CXICON, SM_CYICON);
    windowClass.hIconSm = groupIcon(instance, SM_CXSMICON, SM_CYSMICON);
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = background_;
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);

    const int x = centre ? centredCorner(GetSystemMetrics(SM_CXSCREEN), width) : CW_USEDEFAULT;
    const int y = centre ? centredCorner(GetSystemMetrics(SM_CYSCREEN), height) : CW_USEDEFAULT;
    // Creation already sends messages to procedure, before window_ is assigned; that is why
    // procedure works with its own window argument. On failure window_ stays null, which the owner
    // can test through handle().
    window_ = CreateWindowExW(0, className, title.c_str(), WS_OVERLAPPEDWINDOW, x, y, width, height,
                              nullptr, nullptr, instance, this);
    if (window_ != nullptr) {
        ShowWindow(window_, SW_SHOWNORMAL);
        UpdateWindow(window_);
    }
}

FrameWindow::~FrameWindow() {
    // The window goes before its class, because a class with a live window cannot be unregistered.
    // Destroying it still calls procedure, while events_ exists.
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
    UnregisterClassW(className, GetModuleHandleW(nullptr));
    DeleteObject(background_);
}

RECT FrameWindow::clientArea() const {
    RECT area{};
    GetClientRect(window_, &area);
    return area;
}

LRESULT CALLBACK FrameWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE carries the pointer given to CreateWindowExW. Messages that arrive earlier, such
    // as WM_GETMINMAXINFO, find a null pointer and get the default handling.
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* frame = reinterpret_cast<FrameWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (frame != nullptr) {
        switch (message) {
        case WM_SIZE:
            if (frame->events_.resized) {
                RECT area{};
                GetClientRect(window, &area);
                frame->events_.resized(area);
            }
            return 0;
        case WM_ACTIVATE: {
            // The default gives the frame the focus; the view then takes it from there.
            const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
            // The low word holds the activation state; the high word tells whether the window is
            // minimised and is left out of the test.
            if (LOWORD(wParam) != WA_INACTIVE && frame->events_.activated) {
                frame->events_.activated();
            }
            return result;
        }
        case WM_CLOSE:
            // The view is closed before the window goes, so the window stays until then.
            ShowWindow(window, SW_HIDE);
            if (frame->events_.closeRequested) {
                frame->events_.closeRequested();
            }
            return 0;
        case WM_NCDESTROY:
            // Cuts the link to the object, so a message after this one cannot reach it through the
            // handle.
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            break;
        default:
            break;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace veloxa::window::webview2
