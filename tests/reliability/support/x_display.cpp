/*
 * Runs a private Xvfb server and talks to X displays through Xlib. XvfbServer tries display
 * numbers in turn until its own child holds one and accepts a connection. XConnection polls the
 * root's children for a mapped window by process number or title, and the id it returns can be
 * passed to requestClose. Windows belong to other programs and can vanish at any moment, so each
 * walk over them, and the close request, runs under an IgnoredXErrors guard.
 */
#include "x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace tavlo::reliability {
namespace {

constexpr int kFirstDisplay = 70;
constexpr int kLastDisplay = 79;
constexpr std::chrono::seconds kServerStart{10};

// Xvfb writes its process number into the display's lock file.
bool LockedBy(int display, pid_t pid) {
    // The number in the file is padded with leading spaces, which stol skips.
    const std::string lock = ReadTextFile("/tmp/.X" + std::to_string(display) + "-lock");
    return !lock.empty() && std::stol(lock) == pid;
}

int IgnoreError(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

// While this lives, X errors are ignored instead of ending the test: a
// window may go between being listed and being asked about.
class IgnoredXErrors {
public:
    explicit IgnoredXErrors(Display* display) : display_(display), previous_(XSetErrorHandler(IgnoreError)) {}
    ~IgnoredXErrors() {
        // X errors arrive some time after the request that caused them. Syncing first brings in
        // the outstanding ones while IgnoreError is still installed; otherwise they would reach
        // the previous handler, and Xlib's default one ends the process.
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    IgnoredXErrors(const IgnoredXErrors&) = delete;
    IgnoredXErrors& operator=(const IgnoredXErrors&) = delete;

private:
    Display* display_;
    int (*previous_)(Display*, XErrorEvent*);
};

}  // namespace

XvfbServer::XvfbServer() {
    for (int number = kFirstDisplay; number <= kLastDisplay; ++number) {
        const std::string name = ":" + std::to_string(number);
        ProcessSetup setup;
        // -noreset: without it the server starts afresh each time its last
        // client leaves, and refuses connections meanwhile.
        setup.arguments = {"Xvfb", name, "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset"};
        auto server = std::make_unique<Subprocess>(setup);
        const bool ready = WaitUntil(
            [&] {
                // An ended server, as when the display number is already taken, stops the wait at
                // once instead of using up the ten seconds. The running check after the wait then
                // moves on to the next number.
                if (!server->running()) return true;
                // Another server may already be on this display and would accept the connection,
                // so the lock file must name our own child before connecting counts.
                if (!LockedBy(number, server->pid())) return false;
                return XConnection(name).connected();
            },
            kServerStart);
        if (ready && server->running()) {
            server_ = std::move(server);
            display_ = name;
            return;
        }
    }
    throw std::runtime_error("no free X display from :70 to :79 for Xvfb");
}

XvfbServer::~XvfbServer() {
    // Asked to end, the server removes its lock file and socket.
    server_->sendSignal(SIGTERM);
    // server_ is set whenever this runs: a constructor that throws gets no destructor call.
    server_->waitFor(kServerStart);
}

// XOpenDisplay gives null when the display cannot be reached. The searches and requestClose use
// display_ without checking it, so connected() must be true before they are called.
XConnection::XConnection(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

XConnection::~XConnection() {
    if (display_) XCloseDisplay(display_);
}

// The process number a client gives its window, as SDL does.
std::optional<long> XConnection::processOf(unsigned long window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    const Atom property = XInternAtom(display_, "_NET_WM_PID", False);
    if (XGetWindowProperty(display_, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &value) != Success) {
        return std::nullopt;
    }
    std::optional<long> pid;
    // Xlib hands back format 32 items as longs, even where a long has 64 bits, hence the cast. A
    // window without the property gives a count of 0 and so no process number.
    if (value && count == 1 && format == 32) pid = *reinterpret_cast<long*>(value);
    if (value) XFree(value);
    return pid;
}

std::optional<unsigned long> XConnection::findWindow(pid_t pid) {
    const IgnoredXErrors ignored(display_);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Only direct children of the root are listed, so a window that a window manager has put
    // inside a frame of its own would not be found.
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return std::nullopt;
    std::optional<unsigned long> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        // Keys can only go to a window that is mapped.
        const bool viewable =
            XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable;
        // A window without a process number gives an empty optional, which equals no pid. The
        // first match ends the loop, but the list must still be freed after it.
        if (viewable && processOf(children[i]) == pid) found = children[i];
    }
    if (children) XFree(children);
    return found;
}

// WM_NAME in whatever encoding the client gave it (SDL's message box gives
// UTF-8, which XFetchName does not return).
std::string XConnection::nameOf(unsigned long window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    std::string name;
    // The length is in units of four bytes, so at most 1024 bytes of the title are read; a longer
    // one comes back cut and cannot match in findWindowNamed.
    if (XGetWindowProperty(display_, window, XA_WM_NAME, 0, 256, False, AnyPropertyType, &type, &format, &count, &after,
                           &value) == Success &&
        value != nullptr && format == 8) {
        name.assign(reinterpret_cast<const char*>(value), count);
    }
    if (value) XFree(value);
    return name;
}

// The same walk as findWindow, matching the whole title exactly. An empty title would match a
// mapped window that has no WM_NAME, since nameOf returns an empty string for it.
std::optional<unsigned long> XConnection::findWindowNamed(const std::string& title) {
    const IgnoredXErrors ignored(display_);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return std::nullopt;
    std::optional<unsigned long> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        const bool viewable =
            XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable;
        if (viewable && nameOf(children[i]) == title) found = children[i];
    }
    if (children) XFree(children);
    return found;
}

std::optional<unsigned long> XConnection::waitForWindowNamed(const std::string& title,
                                                             std::chrono::milliseconds limit) {
    std::optional<unsigned long> window;
    // Each look overwrites window, so it holds the result that ended the wait, or stays empty when
    // the limit passes.
    WaitUntil([&] { return (window = findWindowNamed(title)).has_value(); }, limit);
    return window;
}

std::string XConnection::describeWindows() {
    if (!display_) return "not connected";
    const IgnoredXErrors ignored(display_);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::string description;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return "no tree";
    for (unsigned int i = 0; i < count; ++i) {
        // Zeroed because the call may fail for a window that has just gone, which is then listed
        // with map 0. A mapped window of process 4242 reads like "2097153 pid 4242 map 2; ", and
        // one without a process number has pid -1.
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, children[i], &attributes);
        description += std::to_string(children[i]) + " pid " + std::to_string(processOf(children[i]).value_or(-1)) +
                       " map " + std::to_string(attributes.map_state) + "; ";
    }
    if (children) XFree(children);
    return description;
}

std::optional<unsigned long> XConnection::waitForWindow(pid_t pid, std::chrono::milliseconds limit) {
    std::optional<unsigned long> window;
    WaitUntil([&] { return (window = findWindow(pid)).has_value(); }, limit);
    return window;
}

void XConnection::requestClose(unsigned long window) {
    const IgnoredXErrors ignored(display_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // The message only asks: the client decides whether to close, so callers still have to wait
    // for the result.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window. If the window
    // has already gone, the guard's sync on return collects the error and drops it.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
}

}  // namespace tavlo::reliability
