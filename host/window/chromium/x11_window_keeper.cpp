#include "x11_window_keeper.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>

namespace veloxa::window::chromium {

struct X11WindowKeeper::Display {
    ::Display* x;
};

namespace {

// The browser's windows come and go under us; a request on one that just went is no reason to
// end the host (Xlib's default handler would exit).
int ignoreXError(::Display*, XErrorEvent*) {
    return 0;
}

Atom atom(::Display* x, const char* name) {
    return XInternAtom(x, name, False);
}

// A property's items as Xlib hands them over, freed by Xlib; nullopt when absent.
struct RawProperty {
    int format = 0;
    unsigned long count = 0;
    std::unique_ptr<unsigned char, int (*)(void*)> data{nullptr, XFree};
};

std::optional<RawProperty> rawProperty(::Display* x, Window w, Atom name) {
    Atom type = None;
    RawProperty p;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(x, w, name, 0, LONG_MAX, False, AnyPropertyType, &type,
                                          &p.format, &p.count, &after, &data);
    p.data.reset(data);
    if (status != Success || type == None) {
        return std::nullopt;
    }
    return p;
}

// A property as longs (format 32); nullopt when absent.
std::optional<std::vector<unsigned long>> longsProperty(::Display* x, Window w, Atom name) {
    const auto p = rawProperty(x, w, name);
    if (!p) {
        return std::nullopt;
    }
    std::vector<unsigned long> values;
    if (p->format == 32) {
        // Xlib widens each 32-bit item to a long with its sign, so the top half is cut off.
        const auto* longs = reinterpret_cast<const unsigned long*>(p->data.get());
        for (unsigned long i = 0; i < p->count; ++i) {
            values.push_back(longs[i] & 0xffffffffUL);
        }
    }
    return values;
}

// A property as bytes (format 8); nullopt when absent.
std::optional<std::string> textProperty(::Display* x, Window w, Atom name) {
    const auto p = rawProperty(x, w, name);
    if (!p) {
        return std::nullopt;
    }
    return p->format == 8 ? std::string(reinterpret_cast<const char*>(p->data.get()), p->count)
                          : "";
}

} // namespace

std::unique_ptr<X11WindowKeeper> X11WindowKeeper::open() {
    ::Display* x = XOpenDisplay(nullptr);
    if (x == nullptr) {
        return nullptr;
    }
    XSetErrorHandler(ignoreXError);
    XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
    return std::unique_ptr<X11WindowKeeper>(new X11WindowKeeper(new Display{x}));
}

X11WindowKeeper::X11WindowKeeper(Display* display) : display_(display) {}

X11WindowKeeper::~X11WindowKeeper() {
    XCloseDisplay(display_->x);
    delete display_;
}

void X11WindowKeeper::cover(const HeldLook& look) {
    ::Display* x = display_->x;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True; // no frame, no placement by a window manager
    attributes.background_pixel = look.background;
    cover_ =
        XCreateWindow(x, DefaultRootWindow(x), look.x, look.y, static_cast<unsigned>(look.width),
                      static_cast<unsigned>(look.height), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    // An empty input shape: clicks go to whatever lies below, as if the cover were not there.
    XShapeCombineRectangles(x, cover_, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    // A one-pixel hole near the bottom-right corner, inside any frame: a window wholly hidden
    // is told so by the X server, and Chromium then stops drawing it and would never paint.
    XRectangle hole{static_cast<short>(look.width - 10), static_cast<short>(look.height - 10), 1,
                    1};
    XShapeCombineRectangles(x, cover_, ShapeBounding, 0, 0, &hole, 1, ShapeSubtract, Unsorted);
    XMapRaised(x, cover_);
    XFlush(x);
}

void X11WindowKeeper::uncover() {
    if (cover_ != 0) {
        XDestroyWindow(display_->x, cover_);
        XFlush(display_->x);
        cover_ = 0;
    }
}

int X11WindowKeeper::screenWidth() const {
    return DisplayWidth(display_->x, DefaultScreen(display_->x));
}

int X11WindowKeeper::screenHeight() const {
    return DisplayHeight(display_->x, DefaultScreen(display_->x));
}

int X11WindowKeeper::fd() const {
    return ConnectionNumber(display_->x);
}

void X11WindowKeeper::hold(pid_t browser, HeldLook look) {
    browser_ = browser;
    look_ = std::move(look);
    pump();
}

void X11WindowKeeper::pump() {
    ::Display* x = display_->x;
    if (window_ == 0 && browser_ != 0) {
        if (const Window w = findWindow(DefaultRootWindow(x), 3)) {
            take(w);
        }
    }
    while (XPending(x) > 0) {
        XEvent event;
        XNextEvent(x, &event);
        // Whatever maps or moves goes under the cover while it is there.
        const bool other = event.type == MapNotify         ? event.xmap.window != cover_
                           : event.type == ConfigureNotify ? event.xconfigure.window != cover_
                                                           : false;
        if (cover_ != 0 && other) {
            XRaiseWindow(x, cover_);
        }
        if (window_ == 0 || event.xany.window != window_) {
            continue;
        }
        if (event.type == DestroyNotify) {
            window_ = 0;
        } else if (event.type == PropertyNotify) {
            const Atom changed = event.xproperty.atom;
            if (changed == atom(x, "_NET_WM_NAME") || changed == XA_WM_NAME) {
                holdCaption();
            } else if (changed == atom(x, "_NET_WM_ICON")) {
                holdIcon();
            } else if (changed == atom(x, "_NET_FRAME_EXTENTS")) {
                fitOnce();
            }
        } else if (event.type == MapNotify || event.type == ConfigureNotify) {
            fitOnce();
        }
    }
    XFlush(x);
}

unsigned long X11WindowKeeper::findWindow(unsigned long parent, int depth) {
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_->x, parent, &root, &up, &children, &count)) {
        return 0;
    }
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        if (isBrowserWindow(children[i])) {
            found = children[i];
        } else if (depth > 1) {
            found = findWindow(children[i], depth - 1); // inside a window manager's frame
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

bool X11WindowKeeper::isBrowserWindow(unsigned long w) {
    ::Display* x = display_->x;
    const auto pid = longsProperty(x, w, atom(x, "_NET_WM_PID"));
    if (!pid || pid->size() != 1 || static_cast<pid_t>(pid->front()) != browser_) {
        return false;
    }
    const auto types = longsProperty(x, w, atom(x, "_NET_WM_WINDOW_TYPE"));
    const Atom normal = atom(x, "_NET_WM_WINDOW_TYPE_NORMAL");
    return types && std::find(types->begin(), types->end(), normal) != types->end();
}

void X11WindowKeeper::take(unsigned long w) {
    ::Display* x = display_->x;
    window_ = w;
    if (cover_ != 0) {
        XRaiseWindow(x, cover_);
    }
    XSelectInput(x, w, PropertyChangeMask | StructureNotifyMask);
    XSetWindowBackground(x, w, look_.background);
    holdCaption();
    holdIcon();
    fitOnce();
}

void X11WindowKeeper::holdCaption() {
    ::Display* x = display_->x;
    const Atom utf8 = atom(x, "UTF8_STRING");
    for (const Atom name : {atom(x, "_NET_WM_NAME"), Atom(XA_WM_NAME)}) {
        if (textProperty(x, window_, name) != look_.title) {
            XChangeProperty(x, window_, name, utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(look_.title.data()),
                            static_cast<int>(look_.title.size()));
        }
    }
}

void X11WindowKeeper::holdIcon() {
    ::Display* x = display_->x;
    const Atom icon = atom(x, "_NET_WM_ICON");
    if (look_.icon.empty() || longsProperty(x, window_, icon) == look_.icon) {
        return;
    }
    XChangeProperty(x, window_, icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(look_.icon.data()),
                    static_cast<int>(look_.icon.size()));
}

// With a window manager the client is made smaller by the frame, and the frame's corner goes
// where the window's should; without one the client box is the outer box.
void X11WindowKeeper::fitOnce() {
    ::Display* x = display_->x;
    XWindowAttributes attributes;
    if (fitted_ || !XGetWindowAttributes(x, window_, &attributes) ||
        attributes.map_state != IsViewable) {
        return;
    }
    int left = 0, right = 0, top = 0, bottom = 0;
    const bool managed =
        longsProperty(x, DefaultRootWindow(x), atom(x, "_NET_SUPPORTING_WM_CHECK")).has_value();
    if (managed) {
        const auto extents = longsProperty(x, window_, atom(x, "_NET_FRAME_EXTENTS"));
        if (!extents || extents->size() != 4) {
            return; // not framed yet
        }
        left = static_cast<int>((*extents)[0]);
        right = static_cast<int>((*extents)[1]);
        top = static_cast<int>((*extents)[2]);
        bottom = static_cast<int>((*extents)[3]);
    }
    fitted_ = true;
    // With static gravity (Chromium's) the position asked for is the client's own, so the
    // frame's corner is reached by stepping in by the frame; otherwise it is the frame's.
    XSizeHints hints{};
    long supplied = 0;
    const bool staticGravity = XGetWMNormalHints(x, window_, &hints, &supplied) &&
                               (hints.flags & PWinGravity) && hints.win_gravity == StaticGravity;
    const int inX = staticGravity ? left : 0;
    const int inY = staticGravity ? top : 0;
    XMoveResizeWindow(x, window_, look_.x + inX, look_.y + inY,
                      static_cast<unsigned>(look_.width - left - right),
                      static_cast<unsigned>(look_.height - top - bottom));
}

} // namespace veloxa::window::chromium
