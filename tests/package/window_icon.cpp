#include "window_icon.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <png.h>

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
    if (XGetWindowProperty(connection.get(), window, icon, 0, kMostLongs, False, XA_CARDINAL, &type, &format, &count,
                           &left, &data) != Success) {
        return std::nullopt;
    }
    const std::unique_ptr<unsigned char, PropertyFreer> property(data);
    if (data == nullptr || format != 32 || count < 2) return std::nullopt;
    // Xlib hands 32-bit items over as longs.
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    ArgbImage image;
    image.width = static_cast<int>(items[0]);
    image.height = static_cast<int>(items[1]);
    const unsigned long pixels = static_cast<unsigned long>(image.width) * static_cast<unsigned long>(image.height);
    if (count < 2 + pixels) return std::nullopt;
    for (unsigned long index = 0; index < pixels; ++index) {
        image.pixels.push_back(static_cast<uint32_t>(items[2 + index]));
    }
    return image;
}

ArgbImage ReadArgbPng(const std::filesystem::path& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        throw std::runtime_error(path.string() + ": " + png.message);
    }
    png.format = PNG_FORMAT_BGRA;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr) == 0) {
        png_image_free(&png);
        throw std::runtime_error(path.string() + ": " + png.message);
    }
    ArgbImage image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    for (size_t index = 0; index + 3 < bytes.size(); index += 4) {
        image.pixels.push_back(static_cast<uint32_t>(bytes[index]) | static_cast<uint32_t>(bytes[index + 1]) << 8 |
                               static_cast<uint32_t>(bytes[index + 2]) << 16 |
                               static_cast<uint32_t>(bytes[index + 3]) << 24);
    }
    return image;
}

}  // namespace tavlo::package_test
