#include "text.h"

#include <algorithm>

#include "bitmap_text.h"
#include "stroke_text.h"

namespace tavlo {
namespace {

constexpr int kSmallestSize = 1;
constexpr int kLargestSize = 10;

int ClampSize(int size) { return std::clamp(size, kSmallestSize, kLargestSize); }

}  // namespace

void DrawText(Screen& screen, int x, int y, std::string_view text, uint8_t color, int font, int size) {
    if (font == kStrokeFont) {
        DrawStrokeText(screen, x, y, text, color, ClampSize(size));
    } else {
        DrawBitmapText(screen, x, y, text, color, ClampSize(size));
    }
}

int TextHeight(int font, int size) {
    return font == kStrokeFont ? StrokeTextHeight(ClampSize(size)) : BitmapTextHeight(ClampSize(size));
}

int TextWidth(std::string_view text, int font, int size) {
    if (font == kStrokeFont) return StrokeTextWidth(text, ClampSize(size));
    return BitmapTextWidth(text, ClampSize(size));
}

}  // namespace tavlo
