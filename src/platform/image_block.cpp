#include "image_block.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace tavlo {

namespace {

// Each plane byte spread over eight pixel bytes, its bit 7 in the first.
constexpr std::array<uint64_t, 256> kSpreadBits = [] {
    std::array<uint64_t, 256> spread{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (unsigned bit = 0; bit < 8; ++bit) {
            if ((byte >> (7 - bit)) & 1U) spread[byte] |= uint64_t{1} << (8 * bit);
        }
    }
    return spread;
}();

}  // namespace

void DecodeBlockRow(const uint8_t* block, int width, int y, uint8_t* out) {
    const size_t planeBytes = static_cast<size_t>(width + 7) / 8;
    const uint8_t* row = block + 4 + static_cast<size_t>(y) * planeBytes * 4;
    for (size_t byte = 0; byte < planeBytes; ++byte) {
        const uint64_t colors = kSpreadBits[row[byte]] | kSpreadBits[row[planeBytes + byte]] << 1 |
                                kSpreadBits[row[2 * planeBytes + byte]] << 2 |
                                kSpreadBits[row[3 * planeBytes + byte]] << 3;
        const size_t first = byte * 8;
        const size_t count = std::min<size_t>(8, static_cast<size_t>(width) - first);
        if (count == 8 && std::endian::native == std::endian::little) {
            std::memcpy(out + first, &colors, 8);
            continue;
        }
        for (size_t i = 0; i < count; ++i) out[first + i] = static_cast<uint8_t>(colors >> (8 * i));
    }
}

uint16_t ImageSize(int left, int top, int right, int bottom) {
    const size_t columns = static_cast<size_t>(std::abs(right - left)) + 1;
    const size_t rows = static_cast<size_t>(std::abs(bottom - top)) + 1;
    const size_t bytes = 4 * ((columns + 7) / 8) * rows + 6;
    return bytes >= 65536 ? kImageSizeTooLarge : static_cast<uint16_t>(bytes);
}

size_t BlockLength(int width, int height) {
    return 4 * ((static_cast<size_t>(width) + 7) / 8) * static_cast<size_t>(height) + 6;
}

std::optional<BlockImage> BlockDimensions(std::span<const uint8_t> block) {
    if (block.size() < 4) return std::nullopt;
    BlockImage image;
    image.width = (block[0] | (block[1] << 8)) + 1;
    image.height = (block[2] | (block[3] << 8)) + 1;
    return image;
}

bool HoldsAllPixels(std::span<const uint8_t> block, const BlockImage& size) {
    return block.size() >= BlockLength(size.width, size.height) - 2;
}

std::optional<BlockImage> DecodeBlock(std::span<const uint8_t> block) {
    auto image = BlockDimensions(block);
    if (!image || !HoldsAllPixels(block, *image)) return std::nullopt;
    image->pixels.resize(static_cast<size_t>(image->width) * image->height);
    for (int y = 0; y < image->height; ++y) {
        DecodeBlockRow(block.data(), image->width, y, image->pixels.data() + static_cast<size_t>(y) * image->width);
    }
    return image;
}

std::vector<uint8_t> EncodeBlock(int width, int height, std::span<const uint8_t> pixels) {
    std::vector<uint8_t> block(BlockLength(width, height), 0);
    block[0] = static_cast<uint8_t>((width - 1) & 0xFF);
    block[1] = static_cast<uint8_t>((width - 1) >> 8);
    block[2] = static_cast<uint8_t>((height - 1) & 0xFF);
    block[3] = static_cast<uint8_t>((height - 1) >> 8);
    const size_t planeBytes = static_cast<size_t>(width + 7) / 8;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = block.data() + 4 + static_cast<size_t>(y) * planeBytes * 4;
        for (int x = 0; x < width; ++x) {
            const uint8_t color = pixels[static_cast<size_t>(y) * width + x];
            for (int plane = 0; plane < 4; ++plane) {
                if ((color >> plane) & 1U) row[plane * planeBytes + x / 8] |= static_cast<uint8_t>(0x80U >> (x % 8));
            }
        }
    }
    return block;
}

}  // namespace tavlo
