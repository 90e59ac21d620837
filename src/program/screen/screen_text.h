#pragma once
#include <cstdint>

namespace tavlo {

// The text pen: where PrintAt draws next.
extern int16_t penX;
extern int16_t penY;

// Formats a line (at most 139 characters; a longer one is cut there), draws
// it with its top-left corner at (x, y) in the colour and style in force, and
// moves y down one line. Returns the number of characters formatted.
int16_t PrintAt(int16_t& x, int16_t& y, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Reads one key into lastKey; Esc ends the program.
void WaitKey();

// Shows the press-any-key line, waits for a key, and erases the line.
void PressAnyKey();

}  // namespace tavlo
