/*
 * Computes where the screen lies in a window or display, in whole-number arithmetic. The equality
 * lets an output notice that the placement has changed since its last frame.
 */
#include "window_output.h"

#include <algorithm>

namespace tavlo {

bool operator==(const ScreenPlacement& a, const ScreenPlacement& b) {
    return a.wholeScale == b.wholeScale && a.wholeWidth == b.wholeWidth && a.wholeHeight == b.wholeHeight &&
           a.shown.x == b.shown.x && a.shown.y == b.shown.y && a.shown.w == b.shown.w && a.shown.h == b.shown.h;
}

ScreenPlacement PlaceScreen(int outputWidth, int outputHeight, int screenWidth, int screenHeight, bool fullscreen) {
    ScreenPlacement placement;
    // At least 1, even when the output is smaller than the screen; `shown` then gets a negative x
    // or y.
    placement.wholeScale = std::max(1, std::min(outputWidth / screenWidth, outputHeight / screenHeight));
    placement.wholeWidth = screenWidth * placement.wholeScale;
    placement.wholeHeight = screenHeight * placement.wholeScale;
    int width = placement.wholeWidth;
    int height = placement.wholeHeight;
    // For a 640 by 480 screen on 1920 by 1080, the whole scale is 2 and height limits the fit,
    // giving 1440 by 1080 at x 240.
    if (fullscreen) {
        // The largest rectangle of the screen's shape in the display.
        if (outputWidth * screenHeight <= outputHeight * screenWidth) {
            width = outputWidth;
            height = outputWidth * screenHeight / screenWidth;
        } else {
            height = outputHeight;
            width = outputHeight * screenWidth / screenHeight;
        }
    }
    placement.shown = {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
    return placement;
}

}  // namespace tavlo
