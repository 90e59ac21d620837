// Placeholder until the font readers land. Draws every character as a box.
#include "text.h"
namespace tavlo {
void DrawText(Screen& screen, int x, int y, std::string_view text, uint8_t color, int font, int size) {
    const int h = TextHeight(font, size);
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != ' ') screen.fillRect(x + static_cast<int>(i) * h, y, h - 1, h - 1, color);
}
int TextHeight(int font, int size) { return font == kStrokeFont ? 2 * size : 8 * size; }
int TextWidth(std::string_view text, int font, int size) { return static_cast<int>(text.size()) * TextHeight(font, size); }
void DrawConsoleGlyph(Screen& screen, int left, int top, uint8_t code, uint8_t fg, uint8_t bg) {
    screen.fillRect(left, top, 8, 16, bg);
    if (code != ' ') screen.fillRect(left + 1, top + 3, 6, 11, fg);
}
}  // namespace tavlo
