#pragma once
#include <cstdint>

// The glyph tables, generated at build time by generators/fontgen from Debian's
// font files (see NOTICE for where the fonts come from).
namespace tavlo::font_tables {

// Each font has one glyph for each Latin-1 code, U+0000 to U+00FF: control
// codes draw blank, and codes the font has no glyph for, like every character
// past Latin-1, draw as its default glyph, '?'.
constexpr int kLatin1CodeCount = 256;
constexpr uint8_t kDefaultGlyphCode = '?';

inline uint8_t GlyphCodeFor(char32_t character) {
    return character < kLatin1CodeCount ? static_cast<uint8_t>(character) : kDefaultGlyphCode;
}

// One byte per row, leftmost pixel in the high bit.
constexpr int kBitmapGlyphHeight = 8;
extern const uint8_t kBitmap8x8[kLatin1CodeCount][kBitmapGlyphHeight];
constexpr int kConsoleGlyphHeight = 16;
extern const uint8_t kConsole8x16[kLatin1CodeCount][kConsoleGlyphHeight];

// The stroke font, in Hershey font units, x to the right and y downward:
// ASCII as the font draws it, the rest of its Latin-1 glyphs composed from
// those by the generator, all within the height of the ASCII glyphs.
struct StrokeVertex {
    int8_t x;
    int8_t y;
    bool penDown;  // false: the pen moves here without drawing
};

struct StrokeGlyph {
    int8_t left;  // the advance is right - left
    int8_t right;
    uint16_t firstVertex;  // into kStrokeVertices
    uint16_t vertexCount;
};

struct StrokeMetrics {
    int top;       // the highest mark of any glyph
    int bottom;    // the lowest mark of any glyph
    int capTop;    // top of 'H'
    int baseline;  // bottom of 'H'
};

extern const StrokeVertex kStrokeVertices[];
extern const StrokeGlyph kStrokeGlyphs[kLatin1CodeCount];
extern const StrokeMetrics kStrokeMetrics;

}  // namespace tavlo::font_tables
