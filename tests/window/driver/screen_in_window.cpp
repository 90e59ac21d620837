/*
 * Checks whether a window shows a given screen enlarged by a whole factor and centred on black.
 * PlaceScreen works out the factor and offsets; CompareWindowWithScreen uses them to test each
 * window pixel, borders included, and ScaleBack to read a screen-sized image back out of the
 * window.
 */
#include "screen_in_window.h"

#include <algorithm>
#include <cstdio>

namespace tavlo::window_driver {
namespace {

constexpr uint32_t kBlack = 0x000000;

}  // namespace

std::optional<Placement> PlaceScreen(int windowWidth, int windowHeight, int screenWidth, int screenHeight) {
    // Integer division drops what does not fit, and the smaller factor keeps both sides inside:
    // 320 x 200 in 1000 x 700 gives 3, with 20 pixels to the left and 50 above. Neither screen
    // side may be zero.
    const int scale = std::min(windowWidth / screenWidth, windowHeight / screenHeight);
    if (scale < 1) return std::nullopt;
    return Placement{scale, (windowWidth - screenWidth * scale) / 2, (windowHeight - screenHeight * scale) / 2};
}

std::string Difference::describe() const {
    char text[200];
    std::snprintf(text, sizeof text, "in the %d x %d window %zu pixels differ; the first, at (%d, %d), is %06X where %06X belongs",
                  windowWidth, windowHeight, pixels, firstX, firstY, seen, expected);
    return text;
}

Difference CompareWindowWithScreen(const RgbImage& window, const RgbImage& screen) {
    Difference difference{window.width, window.height};
    const auto placement = PlaceScreen(window.width, window.height, screen.width, screen.height);
    // A window too small to show the screen shows none of it.
    if (!placement) return {window.width, window.height, window.pixels.size() + 1};
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
            const int column = (x - placement->left) / placement->scale;
            const int row = (y - placement->top) / placement->scale;
            // The offsets need their own test because division rounds towards zero: with left 3
            // and scale 2, x = 2 still gives column 0.
            const bool inside =
                x >= placement->left && y >= placement->top && column < screen.width && row < screen.height;
            const uint32_t expected = inside ? screen.at(column, row) : kBlack;
            const uint32_t seen = window.at(x, y);
            if (seen == expected) continue;
            // The first mismatch replaces the whole struct, so its count is set to 1 again; later
            // ones only add to it.
            if (difference.pixels++ == 0) difference = {window.width, window.height, 1, x, y, seen, expected};
        }
    }
    return difference;
}

RgbImage ScaleBack(const RgbImage& window, int screenWidth, int screenHeight) {
    RgbImage screen{screenWidth, screenHeight, std::vector<uint32_t>(static_cast<size_t>(screenWidth) * screenHeight)};
    const auto placement = PlaceScreen(window.width, window.height, screenWidth, screenHeight);
    if (!placement) return screen;
    for (int row = 0; row < screenHeight; ++row) {
        for (int column = 0; column < screenWidth; ++column) {
            // The top left pixel stands for its whole block, so differences within a block go
            // unnoticed here.
            screen.pixels[static_cast<size_t>(row) * screenWidth + column] =
                window.at(placement->left + column * placement->scale, placement->top + row * placement->scale);
        }
    }
    return screen;
}

}  // namespace tavlo::window_driver
