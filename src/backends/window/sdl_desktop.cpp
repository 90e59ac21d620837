#include "sdl_desktop.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <atomic>
#include <cstdint>

namespace tavlo {
namespace {

// The handler Xlib calls takes no data of its own, so what it catches is
// kept here: the request and error codes of the first fault, packed, or 0.
std::atomic<uint32_t> caughtFault{0};

uint32_t Packed(const XErrorEvent& error) {
    return (uint32_t{error.request_code} << 16) | (uint32_t{error.minor_code} << 8) | error.error_code;
}

// What a request about a window or its pixels fails with when the window
// is gone.
bool AboutAWindowGone(const XErrorEvent& error) {
    return error.error_code == BadWindow || error.error_code == BadDrawable;
}

int CatchError(Display* /*display*/, XErrorEvent* error) {
    if (!AboutAWindowGone(*error)) {
        uint32_t none = 0;
        caughtFault.compare_exchange_strong(none, Packed(*error));
    }
    return 0;
}

std::optional<Window> XWindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    return info.info.x11.window;
}

}  // namespace

// A window manager that follows the desktop conventions names a window of
// its own in the root window's _NET_SUPPORTING_WM_CHECK.
bool WindowManagerRuns(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &value) == Success &&
                       value != nullptr && count == 1;
    if (value) XFree(value);
    return found;
}

bool TellsWindowIsGone(const SDL_Event& event, SDL_Window* window) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return false;
    }
    const XEvent& x = event.syswm.msg->msg.x11.event;
    return x.type == DestroyNotify && x.xdestroywindow.window == XWindowOf(window);
}

XErrorCatcher::XErrorCatcher() { XSetErrorHandler(CatchError); }

// Back to Xlib's own handler.
XErrorCatcher::~XErrorCatcher() { XSetErrorHandler(nullptr); }

std::optional<std::string> XErrorCatcher::takeFault() {
    const uint32_t fault = caughtFault.exchange(0);
    if (fault == 0) return std::nullopt;
    return "the X display refused request " + std::to_string(fault >> 16) + "." + std::to_string((fault >> 8) & 0xff) +
           " with error " + std::to_string(fault & 0xff);
}

}  // namespace tavlo
