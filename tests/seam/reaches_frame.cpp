// Program code reaching for the backends' composing of the screen. With the
// program's include folders this must not compile; with the backends' own it
// does, so the only thing that stops it is that frame.h cannot be found.
#include <cstdint>
#include <vector>

#include "frame.h"

namespace tavlo {

std::vector<uint32_t> ComposeTheScreenBehindThePlatform(const View& view) {
    std::vector<uint32_t> pixels;
    ComposeFrame(view, pixels);
    return pixels;
}

}  // namespace tavlo
