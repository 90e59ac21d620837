#pragma once
#include <cstdint>
#include <string_view>

#include "../screen.h"

namespace tavlo {

// The 8 x 8 bitmap font, each font pixel drawn as a size x size square.

int BitmapTextWidth(std::string_view text, int size);
int BitmapTextHeight(int size);

void DrawBitmapText(Screen& screen, int x, int y, std::string_view text, uint8_t color, int size);

}  // namespace tavlo
