// Writes the fuzzers' seed corpus: real picture files made with the picture
// codec, and a few answers as keys. Run once; its output is kept in
// tests/fuzz/corpus. Usage: fuzz_make_seeds CORPUS_DIR
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "picture_file.h"
#include "png_fixture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

void Write(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// picX and picY, then the file.
Bytes Placed(int16_t x, int16_t y, const Bytes& file) {
    Bytes bytes = {static_cast<uint8_t>(x & 0xFF), static_cast<uint8_t>((x >> 8) & 0xFF),
                   static_cast<uint8_t>(y & 0xFF), static_cast<uint8_t>((y >> 8) & 0xFF)};
    bytes.insert(bytes.end(), file.begin(), file.end());
    return bytes;
}

// Diagonal bands of every colour, so that each plane has both bits.
tavlo::picture::Picture Bands(int width, int height, tavlo::PaletteRecord palette) {
    tavlo::picture::Picture picture{width, height, {}, palette};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) picture.pixels.push_back(static_cast<uint8_t>((x + y) % 16));
    }
    return picture;
}

Bytes Keys(uint8_t first, const std::string& keys) {
    Bytes bytes = {first};
    bytes.insert(bytes.end(), keys.begin(), keys.end());
    return bytes;
}

Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A gradient with a transparent corner, of at most 16 colours so that
// every layout can hold it.
tavlo::picture::testing_support::RgbaPixels Gradient(int width, int height) {
    tavlo::picture::testing_support::RgbaPixels pixels{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t level = static_cast<uint32_t>((x * 4 / width) * 4 + (y * 4 / height)) * 17;
            const uint32_t alpha = x < width / 4 && y < height / 4 ? 0x00 : 0xFF;
            pixels.rgba.push_back(level << 24 | (255 - level) << 16 | (level / 2) << 8 | alpha);
        }
    }
    return pixels;
}

// The option byte of the PNG check, then a PNG file in the layout.
Bytes Png(uint8_t options, int width, int height, tavlo::picture::testing_support::PngLayout layout,
          const fs::path& scratch) {
    tavlo::picture::testing_support::WritePngFixture(scratch, Gradient(width, height), layout);
    Bytes bytes = {options};
    const Bytes png = ReadBytes(scratch);
    bytes.insert(bytes.end(), png.begin(), png.end());
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fuzz_make_seeds CORPUS_DIR\n";
        return 2;
    }
    const fs::path corpus = argv[1];
    using tavlo::picture::EncodePicture;
    using tavlo::picture::kMoneyPalette;
    const tavlo::PaletteRecord someEntries{3, {-1, 36, 5}};

    Write(corpus / "picture" / "short-16x12", Placed(95, 140, EncodePicture(Bands(16, 12, kMoneyPalette))));
    Write(corpus / "picture" / "tall-8x282", Placed(0, 0, EncodePicture(Bands(8, 282, kMoneyPalette))));
    Write(corpus / "picture" / "gap-9x5-corner", Placed(631, 475, EncodePicture(Bands(9, 5, someEntries), 40)));
    Write(corpus / "picture" / "tall-17x290-above", Placed(300, -60, EncodePicture(Bands(17, 290, someEntries))));

    Write(corpus / "answer_line" / "cents-right", Keys(0, "37\r"));
    Write(corpus / "answer_line" / "dollars-edited", Keys(1, "12\b5x\b\n-65537\r"));
    Write(corpus / "answer_line" / "quit", Keys(0, "  4\r \r"));

    Write(corpus / "answer_number" / "amount", Bytes{'1', '0', '5', '.', '5', '0', '\r'});
    Write(corpus / "answer_number" / "blank-lines-first", Bytes{' ', '\r', '\r', '1', 'e', '3', 'x', '\r'});
    Write(corpus / "answer_number" / "no-number-then-quit",
          Bytes{'o', 'o', 'p', 's', '\r', '-', '0', '.', '0', 'e', '5', '\r'});

    using tavlo::picture::testing_support::PngLayout;
    const fs::path scratch = fs::temp_directory_path() / "tavlo-fuzz-seed.png";
    constexpr uint8_t kQuarter = 1;
    constexpr uint8_t kLoonie = 2;
    constexpr uint8_t kNote = 3;
    constexpr uint8_t kDither = 4;
    constexpr uint8_t kExact = 8;
    Write(corpus / "png" / "drawing-grey8-20x10", Png(0, 20, 10, PngLayout::Grey8, scratch));
    Write(corpus / "png" / "quarter-rgb8-40x40", Png(kQuarter, 40, 40, PngLayout::Rgb8, scratch));
    Write(corpus / "png" / "quarter-rgb16-200x150-scaled", Png(kQuarter, 200, 150, PngLayout::Rgb16, scratch));
    Write(corpus / "png" / "quarter-rgba8-120x120-exact", Png(kQuarter | kExact, 120, 120, PngLayout::Rgba8, scratch));
    Write(corpus / "png" / "loonie-palette4-300x120-dither",
          Png(kLoonie | kDither, 300, 120, PngLayout::Palette4, scratch));
    Write(corpus / "png" / "note-greyalpha16-16x16-exact",
          Png(kNote | kExact | kDither, 16, 16, PngLayout::GreyAlpha16, scratch));
    Write(corpus / "png" / "note-rgb8-640x20-thin", Png(kNote, 640, 20, PngLayout::Rgb8, scratch));
    Write(corpus / "png" / "quarter-rgb8-1x1-tiny", Png(kQuarter, 1, 1, PngLayout::Rgb8, scratch));
    Bytes cut = Png(kQuarter, 40, 40, PngLayout::Rgb8, scratch);
    cut.resize(cut.size() / 2);
    Write(corpus / "png" / "quarter-rgb8-cut", cut);
    fs::remove(scratch);
    return 0;
}
