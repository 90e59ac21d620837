/*
 * Finds, reads and sends keys to the windows of an X display through Xlib. A caller gets a
 * window's id from waitForWindow and hands it to the other methods, which share one open
 * connection. A window can vanish between two requests, so failed reads become false or an empty
 * optional. Captured images pass through ToRgb, which gives 0xRRGGBB pixels whatever the image's
 * channel masks.
 */
#include "x_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <stdexcept>
#include <thread>

namespace tavlo::window_driver {
namespace {

using namespace std::chrono_literals;

// A window that goes while it is being read must not end the program, as
// Xlib's own handler would: the error is noted and the call fails.
int NoteError(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

struct ImageDeleter {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

bool HasTitle(Display* display, Window window, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr) return false;
    const bool same = title == name;
    XFree(name);
    return same;
}

// map_state is IsViewable only when the window and all its ancestors are mapped, which XGetImage
// needs too.
bool IsMapped(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// The position of a channel's mask and its width, to read 8 bits from it.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
    // A zero mask has no lowest set bit, and the search for it below would not end.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1UL) == 0) ++shift;
    const unsigned long value = (pixel & mask) >> shift;
    const unsigned long maximum = mask >> shift;
    // Stretches the channel's range to 0 to 255: mask 0xF800 gives a shift of 11 and a maximum of
    // 31, so a value of 16 becomes 4080 / 31 = 131.
    return static_cast<uint32_t>(value * 255 / maximum);
}

RgbImage ToRgb(XImage* image) {
    RgbImage rgb{image->width, image->height, std::vector<uint32_t>(static_cast<size_t>(image->width) * image->height)};
    const bool direct = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                        image->blue_mask == 0xFF && image->byte_order == LSBFirst;
    for (int y = 0; y < image->height; ++y) {
        uint32_t* row = &rgb.pixels[static_cast<size_t>(y) * image->width];
        if (direct) {
            // Lines of the image may be padded, so each is found by bytes_per_line and not by
            // width * 4.
            std::memcpy(row, image->data + static_cast<size_t>(y) * image->bytes_per_line,
                        static_cast<size_t>(image->width) * 4);
            // The top byte belongs to no channel; left in, it could make equal colours compare as
            // different.
            for (int x = 0; x < image->width; ++x) row[x] &= 0xFFFFFF;
            continue;
        }
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            row[x] = (Channel(pixel, image->red_mask) << 16) | (Channel(pixel, image->green_mask) << 8) |
                     Channel(pixel, image->blue_mask);
        }
    }
    return rgb;
}

}  // namespace

struct XDisplay::Connection {
    Display* display = nullptr;
};

XDisplay::XDisplay(const std::string& name) : connection_(std::make_unique<Connection>()) {
    // The handler holds for the whole process, not just for this connection.
    XSetErrorHandler(NoteError);
    connection_->display = XOpenDisplay(name.c_str());
    if (!connection_->display) throw std::runtime_error("cannot open X display " + name);
}

XDisplay::~XDisplay() { XCloseDisplay(connection_->display); }

std::optional<WindowId> XDisplay::waitForWindow(const std::string& title, std::chrono::milliseconds timeout) {
    Display* display = connection_->display;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The windows are looked at once even with a zero timeout. One that vanishes after XQueryTree
    // has listed it fails the title or map test and is passed over.
    do {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        std::optional<WindowId> found;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
            for (unsigned int i = 0; i < count && !found; ++i) {
                if (HasTitle(display, children[i], title) && IsMapped(display, children[i])) found = children[i];
            }
            XFree(children);
        }
        if (found) return found;
        std::this_thread::sleep_for(10ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

bool XDisplay::exists(WindowId window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(connection_->display, window, &attributes) != 0;
}

std::optional<RgbImage> XDisplay::capture(WindowId window) {
    Display* display = connection_->display;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) return std::nullopt;
    std::unique_ptr<XImage, ImageDeleter> image(
        XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap));
    // XGetImage also fails when the window went after its size was read, is not viewable or
    // reaches past the screen's edge.
    if (!image) return std::nullopt;
    return ToRgb(image.get());
}

void XDisplay::sendKey(WindowId window, unsigned long keysym) {
    Display* display = connection_->display;
    XKeyEvent key{};
    key.display = display;
    key.window = window;
    key.root = DefaultRootWindow(display);
    key.subwindow = 0;
    key.time = CurrentTime;
    key.same_screen = True;
    key.keycode = XKeysymToKeycode(display, keysym);
    // One event serves for both, with only its type changed; its state stays zero, so no modifier
    // counts as held.
    for (const int type : {KeyPress, KeyRelease}) {
        key.type = type;
        XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                   reinterpret_cast<XEvent*>(&key));
    }
    // XSendEvent only queues the request, and no reply is awaited here, so the flush is what sends
    // it now.
    XFlush(display);
}

}  // namespace tavlo::window_driver
