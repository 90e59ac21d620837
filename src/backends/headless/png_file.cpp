#include "png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace tavlo {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

class PngWriter {
public:
    PngWriter() : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr)) {
        if (png_) info_ = png_create_info_struct(png_);
    }
    ~PngWriter() { png_destroy_write_struct(&png_, &info_); }
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    bool write(std::FILE* file, int width, int height, const std::vector<uint32_t>& rgb) {
        if (!png_ || !info_) return false;
        std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
        if (setjmp(png_jmpbuf(png_))) return false;
        png_init_io(png_, file);
        png_set_IHDR(png_, info_, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png_, info_);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint32_t pixel = rgb[static_cast<size_t>(y) * width + x];
                row[x * 3] = static_cast<uint8_t>(pixel >> 16);
                row[x * 3 + 1] = static_cast<uint8_t>(pixel >> 8);
                row[x * 3 + 2] = static_cast<uint8_t>(pixel);
            }
            png_write_row(png_, row.data());
        }
        png_write_end(png_, nullptr);
        return true;
    }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

}  // namespace

bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint32_t>& rgb, std::string& error) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    PngWriter writer;
    if (!writer.write(file.get(), width, height, rgb)) {
        error = path + ": the PNG could not be written";
        return false;
    }
    return true;
}

}  // namespace tavlo
