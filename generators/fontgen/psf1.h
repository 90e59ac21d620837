#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace fontgen {

// A console font in the PSF version 1 format: 8 pixels wide, one byte per
// row with the leftmost pixel in the high bit.
struct Psf1Font {
    int glyphHeight = 0;
    std::vector<std::vector<uint8_t>> glyphs;
    // For each glyph, the single Unicode code points it stands for (empty
    // when the file has no Unicode table). Multi-code-point sequences are
    // left out: a Latin-1 character is always one code point.
    std::vector<std::vector<char32_t>> codePoints;
};

// Parses the bytes of an uncompressed PSF1 file. Throws std::runtime_error
// when they are not a well-formed PSF1 font.
Psf1Font ParsePsf1(std::span<const uint8_t> bytes);

constexpr int kLatin1CodeCount = 256;
constexpr char32_t kFirstPrintableCode = 0x20;

// The rows of the glyph to draw for each Latin-1 code 0 to 255, found
// through the font's Unicode table (console fonts are not stored in Latin-1
// order). Codes below 0x20 get a blank glyph; a printable code the font
// lacks gets the glyph for '?'. Throws when the font has no Unicode table or
// no '?'.
std::vector<std::vector<uint8_t>> Latin1Glyphs(const Psf1Font& font);

}  // namespace fontgen
