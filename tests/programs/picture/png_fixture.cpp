/*
 * Turns RGBA pixels held in memory into PNG files of a chosen colour type and bit depth, using
 * libpng. The pixels are first packed into finished rows, with a palette if the layout needs one,
 * and only then is the file opened and written. Pixels that do not fit a palette therefore throw
 * before any file is created. A libpng error jumps back into WriteEncoded, which returns false,
 * and WritePngFixture turns that into an exception.
 */
#include "png_fixture.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace tavlo::picture::testing_support {

namespace {

// The bit depth counts bits per sample, or per palette index, and not per pixel.
struct Format {
    int colorType;
    int bitDepth;
};

Format FormatOf(PngLayout layout) {
    switch (layout) {
        case PngLayout::Rgb8:
            return {PNG_COLOR_TYPE_RGB, 8};
        case PngLayout::Rgba8:
            return {PNG_COLOR_TYPE_RGBA, 8};
        case PngLayout::Rgb16:
            return {PNG_COLOR_TYPE_RGB, 16};
        case PngLayout::Grey8:
            return {PNG_COLOR_TYPE_GRAY, 8};
        case PngLayout::GreyAlpha16:
            return {PNG_COLOR_TYPE_GRAY_ALPHA, 16};
        case PngLayout::Palette4:
            return {PNG_COLOR_TYPE_PALETTE, 4};
    }
    // Reached only by a value outside the enum, or by a new layout that has no case yet.
    throw std::logic_error("unknown PNG layout");
}

// Index 0 is red and 3 is alpha. For 0x1010B0FF, index 2 shifts by 8 and the cast keeps the low
// byte, 0xB0.
uint8_t Channel(uint32_t rgba, int index) { return static_cast<uint8_t>(rgba >> (24 - 8 * index)); }

// Appends one channel value in 8 or 16 bits (16-bit samples repeat the byte,
// so they scale back to the same 8-bit value).
void PutSample(std::vector<uint8_t>& row, uint8_t value, int bitDepth) {
    row.push_back(value);
    // PNG stores the high byte first, but with two equal bytes the order makes no difference: 0x50
    // becomes 0x5050.
    if (bitDepth == 16) row.push_back(value);
}

// Colour samples come first and alpha last, as PNG orders them. png_write_row gets no length, so
// the row must be exactly as long as the format implies: a Rgb16 pixel takes 6 bytes and a
// GreyAlpha16 pixel 4.
std::vector<uint8_t> DirectRow(const RgbaPixels& pixels, int y, PngLayout layout, int bitDepth) {
    std::vector<uint8_t> row;
    for (int x = 0; x < pixels.width; ++x) {
        const uint32_t rgba = pixels.rgba[static_cast<size_t>(y) * pixels.width + x];
        const bool grey = layout == PngLayout::Grey8 || layout == PngLayout::GreyAlpha16;
        const bool alpha = layout == PngLayout::Rgba8 || layout == PngLayout::GreyAlpha16;
        for (int channel = 0; channel < (grey ? 1 : 3); ++channel) PutSample(row, Channel(rgba, channel), bitDepth);
        if (alpha) PutSample(row, Channel(rgba, 3), bitDepth);
    }
    return row;
}

// Order of first appearance sets each colour's palette index. Alpha counts, so one colour at two
// opacities takes two entries.
std::vector<uint32_t> DistinctColours(const RgbaPixels& pixels) {
    std::vector<uint32_t> colours;
    for (uint32_t rgba : pixels.rgba) {
        if (std::find(colours.begin(), colours.end(), rgba) == colours.end()) colours.push_back(rgba);
    }
    if (colours.size() > 16) throw std::invalid_argument("a 4-bit palette holds 16 colours");
    return colours;
}

std::vector<uint8_t> PaletteRow(const RgbaPixels& pixels, int y, const std::vector<uint32_t>& colours) {
    // Two pixels to a byte, rounded up: a width of 3 takes 2 bytes, and the unused low half of the
    // last stays 0.
    std::vector<uint8_t> row(static_cast<size_t>(pixels.width + 1) / 2, 0);
    for (int x = 0; x < pixels.width; ++x) {
        const uint32_t rgba = pixels.rgba[static_cast<size_t>(y) * pixels.width + x];
        const auto index = static_cast<uint8_t>(std::find(colours.begin(), colours.end(), rgba) - colours.begin());
        // The left pixel goes in the high half, as PNG requires: indices 3 and 10 give 0x3A.
        row[x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? index << 4 : index);
    }
    return row;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Owns libpng's two structures. The null handlers select libpng's default error handling, which
// WriteEncoded relies on.
class WriteStruct {
public:
    WriteStruct() : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr)) {
        if (png_ != nullptr) info_ = png_create_info_struct(png_);
        if (info_ == nullptr) {
            // The destructor does not run when a constructor throws, so what was made is freed
            // here. The call accepts a null png_ as well.
            png_destroy_write_struct(&png_, nullptr);
            throw std::runtime_error("cannot set up libpng");
        }
    }
    ~WriteStruct() { png_destroy_write_struct(&png_, &info_); }
    // A copy would destroy the same structures twice.
    WriteStruct(const WriteStruct&) = delete;
    WriteStruct& operator=(const WriteStruct&) = delete;

    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

struct EncodedRows {
    std::vector<std::vector<uint8_t>> rows;
    // Stays empty for direct layouts, which tells WriteEncoded to write no palette. Entry i here
    // belongs with entry i of paletteAlpha.
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;
};

EncodedRows EncodeRows(const RgbaPixels& pixels, PngLayout layout, int bitDepth) {
    EncodedRows encoded;
    if (layout != PngLayout::Palette4) {
        for (int y = 0; y < pixels.height; ++y) encoded.rows.push_back(DirectRow(pixels, y, layout, bitDepth));
        return encoded;
    }
    const std::vector<uint32_t> colours = DistinctColours(pixels);
    for (uint32_t rgba : colours) {
        encoded.palette.push_back({Channel(rgba, 0), Channel(rgba, 1), Channel(rgba, 2)});
        encoded.paletteAlpha.push_back(Channel(rgba, 3));
    }
    for (int y = 0; y < pixels.height; ++y) encoded.rows.push_back(PaletteRow(pixels, y, colours));
    return encoded;
}

// libpng's default error handling longjmps to the jmp_buf set here; the
// callers' objects live outside this function, so nothing is skipped.
bool WriteEncoded(std::FILE* file, const WriteStruct& write, const RgbaPixels& pixels, Format format,
                  const EncodedRows& encoded) {
    png_structp png = write.png();
    png_infop info = write.info();
    // Returns 0 when first called and nonzero after a libpng error. It has to come before the
    // writing calls, which would otherwise have nowhere valid to jump.
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width), static_cast<png_uint_32>(pixels.height),
                 format.bitDepth, format.colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Both must be set before png_write_info, which writes them ahead of the image data.
    if (!encoded.palette.empty()) {
        png_set_PLTE(png, info, encoded.palette.data(), static_cast<int>(encoded.palette.size()));
        png_set_tRNS(png, info, encoded.paletteAlpha.data(), static_cast<int>(encoded.paletteAlpha.size()), nullptr);
    }
    png_write_info(png, info);
    for (const auto& row : encoded.rows) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

// These names end up in googletest test names, so they must stay unique and use only letters,
// digits and underscores.
std::string LayoutName(PngLayout layout) {
    switch (layout) {
        case PngLayout::Rgb8:
            return "rgb8";
        case PngLayout::Rgba8:
            return "rgba8";
        case PngLayout::Rgb16:
            return "rgb16";
        case PngLayout::Grey8:
            return "grey8";
        case PngLayout::GreyAlpha16:
            return "grey_alpha16";
        case PngLayout::Palette4:
            return "palette4";
    }
    return "unknown";
}

void PrintTo(PngLayout layout, std::ostream* out) { *out << LayoutName(layout); }

void WritePngFixture(const std::filesystem::path& path, const RgbaPixels& pixels, PngLayout layout) {
    const Format format = FormatOf(layout);
    const EncodedRows encoded = EncodeRows(pixels, layout, format.bitDepth);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) throw std::runtime_error("cannot create " + path.string());
    // Declared after the file, so libpng's structures are destroyed before the file they point to
    // is closed.
    WriteStruct write;
    if (!WriteEncoded(file.get(), write, pixels, format, encoded)) {
        throw std::runtime_error("libpng failed writing " + path.string());
    }
}

}  // namespace tavlo::picture::testing_support
