// Writes the fuzzers' seed corpus: real picture files made with the picture
// codec, and a few answers as keys. Run once; its output is kept in
// tests/fuzz/corpus. Usage: fuzz_make_seeds CORPUS_DIR
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "picture_file.h"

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
    return 0;
}
