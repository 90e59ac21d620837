#include "screen_text.h"

#include <cstdarg>
#include <cstdio>

#include "flow/game_state.h"
#include "platform.h"

namespace tavlo {

int16_t penX = 0;
int16_t penY = 0;

namespace {

constexpr int kLineBufferSize = 140;
constexpr int16_t kEscape = 27;
constexpr const char* kPressAnyKeyText = "Press any key to continue or ESC to exit.";

}  // namespace

int16_t PrintAt(int16_t& x, int16_t& y, const char* format, ...) {
    char line[kLineBufferSize];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    outtextxy(x, y, line);
    y = static_cast<int16_t>(y + textheight("H") + 2);
    return static_cast<int16_t>(length);
}

void WaitKey() {
    lastKey = getch();
    if (lastKey == kEscape) {
        clearviewport();
        closegraph();
        exit(kQuitStatus);
    }
}

void PressAnyKey() {
    setcolor(WHITE);
    settextstyle(SMALL_FONT, HORIZ_DIR, 6);
    penX = 140;
    penY = 460;
    PrintAt(penX, penY, "%s", kPressAnyKeyText);
    WaitKey();
    // Drawing the line again in black erases it, and also leaves black
    // strokes on any picture under it. That is meant.
    setcolor(BLACK);
    penX = 140;
    penY = 460;
    PrintAt(penX, penY, "%s", kPressAnyKeyText);
}

}  // namespace tavlo
