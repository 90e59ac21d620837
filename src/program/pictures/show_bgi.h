#pragma once
#include <cstdint>

#include "platform.h"

namespace tavlo {

// The picture ShowBGI draws next: its file, and its top-left corner.
extern const char* picFile;
extern int16_t picX;
extern int16_t picY;

constexpr int kPictureHeaderSize = 27;

// The 27 bytes at the start of a picture file, little-endian, no gaps:
// two unused bytes, the palette record, the picture's last column and last
// row, and where its image data starts.
struct PictureHeader {
    PaletteRecord palette;
    int16_t lastColumn = 0;
    int16_t lastRow = 0;
    uint32_t dataOffset = 0;
};

PictureHeader DecodePictureHeader(const uint8_t (&bytes)[kPictureHeaderSize]);

// Sets the screen palette from picFile and draws its picture at (picX,
// picY): one block, or five strips for a picture taller than 281 rows, after
// which picY is the row below the last strip.
void ShowBGI();

}  // namespace tavlo
