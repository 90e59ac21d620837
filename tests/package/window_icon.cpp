/*
 * Reads a window's icon property over a display connection of its own and copies the first icon
 * into an image. The property is a run of items: width, height, then the pixels.
 */
#include "window_icon.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <memory>
#include <stdexcept>

namespace tavlo::package_test {
namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
struct PropertyFreer {
    void operator()(unsigned char* data) const { XFree(data); }
};

}  // namespace

std::optional<ArgbImage> WindowIcon(const std::string& display, unsigned long window) {
    const std::unique_ptr<Display, DisplayCloser> connection(XOpenDisplay(display.c_str()));
    if (!connection) throw std::runtime_error("cannot open the display " + display);
    const Atom icon = XInternAtom(connection.get(), "_NET_WM_ICON", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    // Up to a 256 x 256 icon and its size.
    const long kMostLongs = 2 + 256 * 256;
    // The length is counted in 32-bit items, here 2 + 65536 = 65538.
    if (XGetWindowProperty(connection.get(), window, icon, 0, kMostLongs, False, XA_CARDINAL, &type, &format, &count,
                           &left, &data) != Success) {
        return std::nullopt;
    }
    // Owned before the checks, so that an early return frees it as well.
    const std::unique_ptr<unsigned char, PropertyFreer> property(data);
    if (data == nullptr || format != 32 || count < 2) return std::nullopt;
    // Xlib hands 32-bit items over as longs.
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    ArgbImage image;
    image.width = static_cast<int>(items[0]);
    image.height = static_cast<int>(items[1]);
    const unsigned long pixels = static_cast<unsigned long>(image.width) * static_cast<unsigned long>(image.height);
    // A 64 x 64 icon needs 2 + 4096 = 4098 items; with fewer, the loop would read past the end.
    if (count < 2 + pixels) return std::nullopt;
    for (unsigned long index = 0; index < pixels; ++index) {
        // Where a long has 64 bits, the cast keeps the low 32, the ARGB value.
        image.pixels.push_back(static_cast<uint32_t>(items[2 + index]));
    }
    return image;
}

}  // namespace tavlo::package_test
