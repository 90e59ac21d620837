#pragma once
#include <cstdint>
#include <string_view>

#include "../screen.h"

namespace tavlo {

// The stroke font, drawn as 1-pixel lines between its scaled vertices.
//
// Text is placed by its top-left corner: (x, y) is the left bound of the
// first glyph and the height of the font's highest mark (the tops of '(',
// '[', '$' and the like, a little above the capitals), so no glyph draws
// above y or left of x: the accents of the composed Latin-1 letters stay
// below that mark too.
void DrawStrokeText(Screen& screen, int x, int y, std::string_view text, uint8_t color, int size);

int StrokeTextWidth(std::string_view text, int size);

// The drawn height of the capital 'H', in pixel rows.
int StrokeTextHeight(int size);

}  // namespace tavlo
