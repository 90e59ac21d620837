#pragma once
#include <cstdint>
#include <string_view>

#include "../screen.h"

namespace tavlo {

// Font numbers as the program names them.
constexpr int kBitmapFont = 0;  // 8 x 8 bitmap font, each pixel drawn size x size
constexpr int kStrokeFont = 2;  // small stroked font, drawn as 1-pixel strokes

// Text is UTF-8, and each character draws as one glyph: the font's own for a
// Latin-1 character it has, its default '?' for any other character or a
// byte that is not UTF-8 (see utf8.h); control codes draw blank.
//
// Draws text with the top-left corner of its first character at (x, y) in
// the given colour. Only the pixels of the characters change; parts off the
// screen are cut. Fonts other than kStrokeFont draw as the bitmap font;
// sizes below 1 act as 1 and above 10 as 10.
void DrawText(Screen& screen, int x, int y, std::string_view text, uint8_t color, int font, int size);

// Height in pixels of a line of text in the font and size (8 x size for the
// bitmap font).
int TextHeight(int font, int size);

// Width in pixels of the text in the font and size.
int TextWidth(std::string_view text, int font, int size);

// The console's character cells are 8 x 16 pixels.
constexpr int kConsoleCellWidth = 8;
constexpr int kConsoleCellHeight = 16;

// Fills the 8 x 16 cell whose top-left pixel is (left, top) with the console
// font's glyph for the character: foreground where the glyph is set,
// background elsewhere.
void DrawConsoleGlyph(Screen& screen, int left, int top, char32_t character, uint8_t foreground, uint8_t background);

}  // namespace tavlo
