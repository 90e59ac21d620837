#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "rgb_image.h"
#include "x_display.h"

namespace tavlo::testing {

// What a window showing a screen must look like, worked out here on its own:
// these share no code with the window backend (src/backends/window), whose
// PlaceScreen they check. They are a second reading of the same rule, so
// that a fault in the window's placing or drawing shows as a difference
// rather than being repeated by the check. Keep them apart.

// Where a window shows a screen: scaled by the largest whole factor that
// fits, centred, black around it.
struct Placement {
    int scale = 1;
    int left = 0;
    int top = 0;
};

// Nothing when the window is too small for the screen at scale 1.
std::optional<Placement> PlaceScreen(int windowWidth, int windowHeight, int screenWidth, int screenHeight);

// How far a window is from showing a screen.
struct Difference {
    int windowWidth = 0;
    int windowHeight = 0;
    size_t pixels = 0;  // window pixels that are not what they should show
    int firstX = -1;    // the first of them, in window coordinates
    int firstY = -1;
    uint32_t seen = 0;
    uint32_t expected = 0;

    bool none() const { return pixels == 0; }
    std::string describe() const;
};

// The window as it should look when it shows the screen: at the placement,
// black around it (all black when the screen does not fit).
RgbImage ShowInWindow(const RgbImage& screen, int windowWidth, int windowHeight);

// Compares every pixel of the window with ShowInWindow's.
Difference CompareWindowWithScreen(const RgbImage& window, const RgbImage& screen);

// Where full screen shows the screen: the largest rectangle of the
// screen's shape that the display holds, centred.
Region FullScreenArea(int displayWidth, int displayHeight, int screenWidth, int screenHeight);

// Compares a full-screen window with the screen stretched smoothly to
// FullScreenArea, black around it. Smoothing blends colours where they
// meet, so inside the area only the middle of each screen pixel whose eight
// neighbours share its colour is compared, within a few levels a channel;
// every pixel outside must be black.
Difference CompareFullScreenWithScreen(const RgbImage& window, const RgbImage& screen);

}  // namespace tavlo::testing
