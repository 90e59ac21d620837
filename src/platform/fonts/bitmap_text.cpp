#include "bitmap_text.h"

#include <algorithm>

#include "font_tables.h"
#include "text.h"
#include "utf8.h"

namespace tavlo {
namespace {

constexpr int kBitmapGlyphWidth = 8;

// Fills the part of the rectangle that lies on the screen.
void FillOnScreen(Screen& screen, int x, int y, int width, int height, uint8_t color) {
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + width, screen.width());
    const int bottom = std::min(y + height, screen.height());
    if (left < right && top < bottom) screen.fillRect(left, top, right - left, bottom - top, color);
}

bool IsSet(uint8_t row, int column) { return (row & (0x80 >> column)) != 0; }

void DrawBitmapGlyph(Screen& screen, int left, int top, const uint8_t* rows, int height, uint8_t color, int size) {
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < kBitmapGlyphWidth; ++column)
            if (IsSet(rows[row], column))
                FillOnScreen(screen, left + column * size, top + row * size, size, size, color);
}

}  // namespace

int BitmapTextWidth(std::string_view text, int size) {
    int characters = 0;
    ForEachCharacter(text, [&](char32_t) { ++characters; });
    return characters * kBitmapGlyphWidth * size;
}

int BitmapTextHeight(int size) { return font_tables::kBitmapGlyphHeight * size; }

void DrawBitmapText(Screen& screen, int x, int y, std::string_view text, uint8_t color, int size) {
    ForEachCharacter(text, [&](char32_t character) {
        DrawBitmapGlyph(screen, x, y, font_tables::kBitmap8x8[font_tables::GlyphCodeFor(character)],
                        font_tables::kBitmapGlyphHeight, color, size);
        x += kBitmapGlyphWidth * size;
    });
}

void DrawConsoleGlyph(Screen& screen, int left, int top, char32_t character, uint8_t foreground, uint8_t background) {
    FillOnScreen(screen, left, top, kConsoleCellWidth, kConsoleCellHeight, background);
    DrawBitmapGlyph(screen, left, top, font_tables::kConsole8x16[font_tables::GlyphCodeFor(character)],
                    font_tables::kConsoleGlyphHeight, foreground, 1);
}

}  // namespace tavlo
