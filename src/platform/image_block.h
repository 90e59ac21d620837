#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "picture_format.h"

namespace tavlo {

// An image block: two 16-bit little-endian words (width - 1, height - 1),
// then each row from top to bottom as four plane rows (plane 0 to 3), each
// ceil(width / 8) bytes. Bit 7 of a plane row's first byte is the row's
// leftmost pixel; a pixel's colour is the sum of its bit in plane k times 2^k.

// Bytes of a block covering the rectangle, or kImageSizeTooLarge (the
// picture format's limit) when it would take 65,536 bytes or more.
uint16_t ImageSize(int left, int top, int right, int bottom);

// Bytes of a block of the given size, without the 16-bit limit.
size_t BlockLength(int width, int height);

struct BlockImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // colour numbers, row by row
};

// Reads the width and height words at the head of a block; nothing when the
// bytes are too few to hold them.
std::optional<BlockImage> BlockDimensions(std::span<const uint8_t> block);

// Whether the bytes hold every pixel their size words promise (the two
// padding bytes at the end may be missing).
bool HoldsAllPixels(std::span<const uint8_t> block, const BlockImage& size);

// Unpacks a whole block; nothing when the bytes are fewer than its words say.
std::optional<BlockImage> DecodeBlock(std::span<const uint8_t> block);

// Packs colour numbers (row by row, width x height) into a block.
std::vector<uint8_t> EncodeBlock(int width, int height, std::span<const uint8_t> pixels);

// Unpacks the first `rows` rows of a block `width` pixels wide into colour
// numbers, row r at out + r * stride. The block's bytes must hold every pixel
// (HoldsAllPixels) and rows must not pass its height. Each plane byte is read
// once, by the fastest of the ways below that this processor runs.
void DecodeBlockRows(std::span<const uint8_t> block, int width, int rows, uint8_t* out, size_t stride);

// The ways of unpacking rows. Each is callable on its own so that the tests
// check every way against the pixel-by-pixel reading on any machine that can
// run it.
enum class UnpackWay {
    Table,  // eight pixels at a time through a table (the browser build's way)
    Sse2,   // sixteen plane bytes of each plane (128 pixels) together, with SSE2
    Avx2,   // 256 pixels together with AVX2 while the row has them, the rest as Sse2
};

// Whether this build and this processor can unpack the way.
bool CanUnpackBy(UnpackWay way);

// DecodeBlockRows by the way given, which CanUnpackBy must allow.
void DecodeBlockRowsBy(UnpackWay way, std::span<const uint8_t> block, int width, int rows, uint8_t* out, size_t stride);

// The colour of pixel (x, y) of a block whose size is already known to fit.
inline uint8_t BlockPixel(const uint8_t* block, int width, int x, int y) {
    const size_t planeBytes = static_cast<size_t>(width + 7) / 8;
    const uint8_t* row = block + 4 + static_cast<size_t>(y) * planeBytes * 4;
    const size_t byte = static_cast<size_t>(x) / 8;
    const int shift = 7 - (x % 8);
    uint8_t color = 0;
    for (int plane = 0; plane < 4; ++plane) {
        color |= static_cast<uint8_t>(((row[plane * planeBytes + byte] >> shift) & 1U) << plane);
    }
    return color;
}

}  // namespace tavlo
