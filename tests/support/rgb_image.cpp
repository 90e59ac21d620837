/*
 * Turns PNG files into packed 32-bit pixels and back through libpng's simplified interface. The
 * readers share one helper that yields raw bytes in the format asked for, then pack those bytes
 * into one integer a pixel; the writer does the reverse. When libpng fails, its message is thrown
 * together with the path.
 */
#include "rgb_image.h"

#include <png.h>

#include <stdexcept>

namespace tavlo::testing {
namespace {

constexpr size_t kBytesPerPixel = 3;

// libpng's simplified reader and writer, freed when this goes.
class SimplePng {
public:
    // libpng refuses an image whose version is not set. The format given here is the one writing
    // uses; reading replaces it.
    SimplePng() {
        image_.version = PNG_IMAGE_VERSION;
        image_.format = PNG_FORMAT_RGB;
    }
    ~SimplePng() { png_image_free(&image_); }
    SimplePng(const SimplePng&) = delete;
    SimplePng& operator=(const SimplePng&) = delete;
    png_image& image() { return image_; }

private:
    png_image image_{};
};

// The file's pixels in libpng's `format`, row by row, and its size.
struct PngPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;
};

PngPixels ReadPngPixels(const std::filesystem::path& path, png_uint_32 format) {
    SimplePng png;
    if (!png_image_begin_read_from_file(&png.image(), path.c_str())) {
        throw std::runtime_error(path.string() + ": " + png.image().message);
    }
    // Set after the header is read, which fills in the file's own format, and before the size is
    // worked out from it: 2 x 2 pixels take 12 bytes as RGB, 16 as ARGB.
    png.image().format = format;
    PngPixels pixels{static_cast<int>(png.image().width), static_cast<int>(png.image().height), {}};
    pixels.bytes.resize(PNG_IMAGE_SIZE(png.image()));
    // A row stride of 0 means packed rows, top first. With no background given, RGB output blends
    // transparent pixels over the buffer's zeros, so over black.
    if (!png_image_finish_read(&png.image(), nullptr, pixels.bytes.data(), 0, nullptr)) {
        throw std::runtime_error(path.string() + ": " + png.image().message);
    }
    return pixels;
}

}  // namespace

RgbImage ReadPng(const std::filesystem::path& path) {
    const PngPixels png = ReadPngPixels(path, PNG_FORMAT_RGB);
    RgbImage image{png.width, png.height, {}};
    image.pixels.resize(png.bytes.size() / kBytesPerPixel);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const uint8_t* pixel = &png.bytes[i * kBytesPerPixel];
        // Bytes 12 34 56 become 0x123456.
        image.pixels[i] = (uint32_t{pixel[0]} << 16) | (uint32_t{pixel[1]} << 8) | pixel[2];
    }
    return image;
}

ArgbImage ReadArgbPng(const std::filesystem::path& path) {
    const PngPixels png = ReadPngPixels(path, PNG_FORMAT_ARGB);
    ArgbImage image{png.width, png.height, {}};
    image.pixels.resize(png.bytes.size() / 4);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const uint8_t* pixel = &png.bytes[i * 4];
        // Alpha comes first in memory: 80 FF 00 10 becomes 0x80FF0010.
        image.pixels[i] =
            (uint32_t{pixel[0]} << 24) | (uint32_t{pixel[1]} << 16) | (uint32_t{pixel[2]} << 8) | pixel[3];
    }
    return image;
}

void WritePng(const std::filesystem::path& path, const RgbImage& image) {
    // libpng reads as many bytes as width and height call for, so `pixels` must hold width x
    // height entries.
    std::vector<uint8_t> bytes(image.pixels.size() * kBytesPerPixel);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        bytes[i * kBytesPerPixel] = static_cast<uint8_t>(image.pixels[i] >> 16);
        bytes[i * kBytesPerPixel + 1] = static_cast<uint8_t>(image.pixels[i] >> 8);
        bytes[i * kBytesPerPixel + 2] = static_cast<uint8_t>(image.pixels[i]);
    }
    SimplePng png;
    png.image().width = static_cast<png_uint_32>(image.width);
    png.image().height = static_cast<png_uint_32>(image.height);
    if (!png_image_write_to_file(&png.image(), path.c_str(), 0, bytes.data(), 0, nullptr)) {
        throw std::runtime_error(path.string() + ": " + png.image().message);
    }
}

}  // namespace tavlo::testing
