#pragma once
#include <cstdint>

// The glyph tables, generated at build time by generators/fontgen from Debian's
// font files (see NOTICE for where the fonts come from).
namespace tavlo::font_tables {

constexpr int kLatin1CodeCount = 256;

// One glyph per Latin-1 code, one byte per row, leftmost pixel in the high
// bit. Codes below 0x20 are blank; printable codes the font lacks show '?'.
constexpr int kBitmapGlyphHeight = 8;
extern const uint8_t kBitmap8x8[kLatin1CodeCount][kBitmapGlyphHeight];
constexpr int kConsoleGlyphHeight = 16;
extern const uint8_t kConsole8x16[kLatin1CodeCount][kConsoleGlyphHeight];

// The stroke font: the glyphs for ASCII 32 to 127 in Hershey font units,
// x to the right and y downward.
constexpr int kStrokeFirstCode = 32;
constexpr int kStrokeGlyphCount = 96;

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
extern const StrokeGlyph kStrokeGlyphs[kStrokeGlyphCount];
extern const StrokeMetrics kStrokeMetrics;

}  // namespace tavlo::font_tables
