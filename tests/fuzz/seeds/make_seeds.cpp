// Writes the fuzzers' seed corpus: real picture files made with the picture
// codec, a few answers as keys, and sound files in each format the sound
// player's reader decodes. Run once; its output is kept in
// tests/fuzz/corpus. Usage: fuzz_make_seeds CORPUS_DIR
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>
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

void PutLittle(Bytes& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>((value >> (8 * i)) & 0xFF));
}

void PutChunk(Bytes& bytes, const char* tag, const Bytes& body) {
    bytes.insert(bytes.end(), tag, tag + 4);
    PutLittle(bytes, static_cast<uint32_t>(body.size()), 4);
    bytes.insert(bytes.end(), body.begin(), body.end());
    if (body.size() % 2 != 0) bytes.push_back(0);
}

struct WavFormat {
    uint16_t tag;
    uint16_t channels;
    uint32_t rate;
    uint16_t blockAlign;
    uint16_t bits;
    Bytes extra;  // after the 16 bytes every format has, with its size first
};

Bytes FormatChunkBody(const WavFormat& format) {
    Bytes body;
    PutLittle(body, format.tag, 2);
    PutLittle(body, format.channels, 2);
    PutLittle(body, format.rate, 4);
    PutLittle(body, format.rate * format.blockAlign, 4);
    PutLittle(body, format.blockAlign, 2);
    PutLittle(body, format.bits, 2);
    if (!format.extra.empty()) {
        PutLittle(body, static_cast<uint32_t>(format.extra.size()), 2);
        body.insert(body.end(), format.extra.begin(), format.extra.end());
    }
    return body;
}

// RIFF/WAVE with the chunks given, in order.
Bytes Wave(const std::vector<std::pair<const char*, Bytes>>& chunks) {
    Bytes body = {'W', 'A', 'V', 'E'};
    for (const auto& [tag, chunk] : chunks) PutChunk(body, tag, chunk);
    Bytes file;
    PutChunk(file, "RIFF", body);
    return file;
}

// A rising and falling pattern of `count` bytes.
Bytes Pattern(size_t count) {
    Bytes bytes;
    for (size_t i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>((i * 37) % 251));
    return bytes;
}

Bytes Le(uint32_t value, int size) {
    Bytes bytes;
    PutLittle(bytes, value, size);
    return bytes;
}

Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes bytes;
    for (const Bytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

void WriteWavSeeds(const fs::path& folder) {
    constexpr uint16_t kPcm = 1, kMsAdpcm = 2, kFloat = 3, kALaw = 6, kMuLaw = 7, kImaAdpcm = 0x11;
    constexpr uint16_t kExtensible = 0xFFFE;
    const auto plain = [](uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, size_t frames) {
        const auto align = static_cast<uint16_t>(channels * bits / 8);
        return Wave(
            {{"fmt ", FormatChunkBody({tag, channels, rate, align, bits, {}})}, {"data", Pattern(frames * align)}});
    };
    Write(folder / "pcm-u8-mono", plain(kPcm, 1, 11025, 8, 300));
    Write(folder / "pcm-s16-mono", plain(kPcm, 1, 22050, 16, 300));
    Write(folder / "pcm-s16-stereo", plain(kPcm, 2, 44100, 16, 200));
    Write(folder / "pcm-s24-stereo", plain(kPcm, 2, 48000, 24, 100));
    Write(folder / "pcm-s32-mono", plain(kPcm, 1, 8000, 32, 100));
    Write(folder / "float-mono", plain(kFloat, 1, 22050, 32, 100));
    Write(folder / "a-law-mono", plain(kALaw, 1, 8000, 8, 300));
    Write(folder / "mu-law-stereo", plain(kMuLaw, 2, 8000, 8, 150));

    // Other chunks around the ones read: a list, padding, an odd-sized chunk.
    Write(
        folder / "pcm-with-other-chunks",
        Wave({{"LIST", Joined({Bytes{'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M'}, Le(5, 4), Bytes{'c', 'o', 'i', 'n', 0}})},
              {"fmt ", FormatChunkBody({kPcm, 1, 22050, 2, 16, {}})},
              {"JUNK", Bytes(7, 0)},
              {"data", Pattern(400)},
              {"cue ", Le(0, 4)}}));

    // The extensible layout, with 16-bit PCM's format GUID.
    const Bytes pcmGuid = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                           0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    Write(folder / "extensible-s16-stereo",
          Wave({{"fmt ", FormatChunkBody({kExtensible, 2, 22050, 4, 16, Joined({Le(16, 2), Le(3, 4), pcmGuid})})},
                {"data", Pattern(400)}}));

    // IMA ADPCM: blocks of 256 bytes, each a 4-byte header (first sample,
    // step index, 0) and 505 samples in all.
    Bytes imaBlocks;
    for (int block = 0; block < 2; ++block) {
        imaBlocks.insert(imaBlocks.end(), {0x10, 0x00, static_cast<uint8_t>(block * 20), 0x00});
        const Bytes nibbles = Pattern(252);
        imaBlocks.insert(imaBlocks.end(), nibbles.begin(), nibbles.end());
    }
    Write(folder / "ima-adpcm-mono", Wave({{"fmt ", FormatChunkBody({kImaAdpcm, 1, 22050, 256, 4, Le(505, 2)})},
                                           {"fact", Le(1010, 4)},
                                           {"data", imaBlocks}}));

    // Microsoft ADPCM: the seven standard coefficient pairs, blocks of 256
    // bytes with a 7-byte header (predictor, delta, two first samples).
    const int16_t coefficients[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
    Bytes msExtra = Joined({Le(500, 2), Le(7, 2)});
    for (const auto& pair : coefficients) {
        PutLittle(msExtra, static_cast<uint16_t>(pair[0]), 2);
        PutLittle(msExtra, static_cast<uint16_t>(pair[1]), 2);
    }
    Bytes msBlocks;
    for (int block = 0; block < 2; ++block) {
        msBlocks.insert(msBlocks.end(), {static_cast<uint8_t>(block), 0x40, 0x00, 0x10, 0x00, 0x20, 0x00});
        const Bytes nibbles = Pattern(249);
        msBlocks.insert(msBlocks.end(), nibbles.begin(), nibbles.end());
    }
    Write(folder / "ms-adpcm-mono", Wave({{"fmt ", FormatChunkBody({kMsAdpcm, 1, 22050, 256, 4, msExtra})},
                                          {"fact", Le(1000, 4)},
                                          {"data", msBlocks}}));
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

    WriteWavSeeds(corpus / "wav");
    return 0;
}
