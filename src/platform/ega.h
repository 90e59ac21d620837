#pragma once
#include <array>
#include <cstdint>

namespace tavlo {

// A palette entry holds a six-bit EGA colour value, bits rgbRGB: the low
// three bits give the strong (0xAA) part of red, green and blue, the high
// three the weak (0x55) part.
constexpr uint32_t EgaToRgb(uint8_t ega) {
    auto channel = [ega](int strongBit, int weakBit) -> uint32_t {
        return ((ega >> strongBit) & 1U) * 0xAAU + ((ega >> weakBit) & 1U) * 0x55U;
    };
    return (channel(2, 5) << 16) | (channel(1, 4) << 8) | channel(0, 3);
}

constexpr int kPaletteSize = 16;
using EgaPalette = std::array<uint8_t, kPaletteSize>;

// The palette that opening the screen sets.
constexpr EgaPalette kDefaultPalette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace tavlo
