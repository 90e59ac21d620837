#pragma once
#include <cstdint>

#include "picture_format.h"
#include "platform.h"

namespace tavlo {

// The picture ShowBGI draws next: its file, and its top-left corner.
extern const char* picFile;
extern int16_t picX;
extern int16_t picY;

// Sets the screen palette from picFile and draws its picture at (picX,
// picY): one block, or kStripCount strips for a picture taller than
// kLastSingleBlockRow + 1 rows, after which picY is the row below the last
// strip. The file's layout is in picture_format.h.
void ShowBGI();

}  // namespace tavlo
