#pragma once
#include <cstdint>
#include <vector>

#include "backend.h"

namespace tavlo {

// The view as 0xRRGGBB pixels, row by row: each colour number through the
// palette, and the console cursor, while shown, as a bar under its cell.
void ComposeFrame(const View& view, std::vector<uint32_t>& rgb);

}  // namespace tavlo
