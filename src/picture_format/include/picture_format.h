#pragma once
// The picture file every coin and note is drawn from. A picture file is a
// 27-byte header followed, at dataOffset, by the image data. Every number is
// little-endian and the header has no gaps:
//   bytes  0-1   not read; written as 0
//   byte   2     palette count: entries 0 to count - 1 are set (above 16 acts as 16)
//   bytes  3-18  the EGA colour (0-63) of entries 0-15; a negative one leaves its entry alone
//   bytes 19-20  lastColumn, signed: width - 1
//   bytes 21-22  lastRow, signed: height - 1
//   bytes 23-26  dataOffset, unsigned: where the image data starts
// Bytes 2-18 are the palette record exactly as setallpalette takes it.
//
// A picture of up to kLastSingleBlockRow + 1 rows is one image block of
// lastColumn + 1 by lastRow + 1 pixels. A taller one is kStripCount blocks,
// one directly after the other, each lastColumn + 1 pixels by S + 1 rows for
// S = (lastRow + 1) / kStripCount: together they hold 1 to kStripCount rows
// more than the picture. A block is in putimage's layout, its length is the
// imagesize of its rectangle, and its two leading words (width - 1,
// height - 1) must agree with the header. No block reaches 65,536 bytes.
#include <array>
#include <cstddef>
#include <cstdint>

namespace tavlo {

constexpr size_t kPictureHeaderSize = 27;
constexpr int kPaletteRecordColors = 16;
constexpr int16_t kLastSingleBlockRow = 280;
constexpr int kStripCount = 5;
// What imagesize gives for a block that would take 65,536 bytes or more:
// no picture file can hold such a block.
constexpr uint16_t kImageSizeTooLarge = 0xFFFF;

// Header bytes 2-18: a count, then a colour for each entry.
struct PaletteRecord {
    uint8_t count = 0;
    std::array<int8_t, kPaletteRecordColors> colors{};

    bool operator==(const PaletteRecord&) const = default;
};
static_assert(sizeof(PaletteRecord) == 1 + kPaletteRecordColors);

struct PictureHeader {
    PaletteRecord palette;
    int16_t lastColumn = 0;
    int16_t lastRow = 0;
    uint32_t dataOffset = kPictureHeaderSize;
};

using PictureHeaderBytes = std::array<uint8_t, kPictureHeaderSize>;

namespace picture_header_layout {

constexpr size_t kPaletteCount = 2;
constexpr size_t kPaletteColors = 3;
constexpr size_t kLastColumn = 19;
constexpr size_t kLastRow = 21;
constexpr size_t kDataOffset = 23;

constexpr uint16_t WordAt(const PictureHeaderBytes& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

constexpr void PutWord(PictureHeaderBytes& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace picture_header_layout

constexpr PictureHeader DecodePictureHeader(const PictureHeaderBytes& bytes) {
    namespace at = picture_header_layout;
    PictureHeader header;
    header.palette.count = bytes[at::kPaletteCount];
    for (size_t entry = 0; entry < header.palette.colors.size(); ++entry) {
        header.palette.colors[entry] = static_cast<int8_t>(bytes[at::kPaletteColors + entry]);
    }
    header.lastColumn = static_cast<int16_t>(at::WordAt(bytes, at::kLastColumn));
    header.lastRow = static_cast<int16_t>(at::WordAt(bytes, at::kLastRow));
    header.dataOffset =
        at::WordAt(bytes, at::kDataOffset) | (static_cast<uint32_t>(at::WordAt(bytes, at::kDataOffset + 2)) << 16);
    return header;
}

constexpr PictureHeaderBytes EncodePictureHeader(const PictureHeader& header) {
    namespace at = picture_header_layout;
    PictureHeaderBytes bytes{};
    bytes[at::kPaletteCount] = header.palette.count;
    for (size_t entry = 0; entry < header.palette.colors.size(); ++entry) {
        bytes[at::kPaletteColors + entry] = static_cast<uint8_t>(header.palette.colors[entry]);
    }
    at::PutWord(bytes, at::kLastColumn, static_cast<uint16_t>(header.lastColumn));
    at::PutWord(bytes, at::kLastRow, static_cast<uint16_t>(header.lastRow));
    at::PutWord(bytes, at::kDataOffset, static_cast<uint16_t>(header.dataOffset & 0xFFFF));
    at::PutWord(bytes, at::kDataOffset + 2, static_cast<uint16_t>(header.dataOffset >> 16));
    return bytes;
}

}  // namespace tavlo
