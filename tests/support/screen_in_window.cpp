/*
 * Works out what a window showing a screen should look like and counts the pixels that differ. In
 * a window the screen is enlarged by a whole factor, so a complete expected picture is drawn and
 * compared exactly. At full screen it is stretched to fit and smoothed, so the surroundings must
 * be exactly black while the inside is only sampled, with a tolerance. Either way the result holds
 * the count and the first mismatch found.
 */
#include "screen_in_window.h"

#include <algorithm>
#include <cstdio>

namespace tavlo::testing {
namespace {

constexpr uint32_t kBlack = 0x000000;
// Levels a channel may be off by after linear filtering's rounding.
constexpr int kSmoothingTolerance = 3;

// Compares channel by channel, as signed numbers so that a difference can go either way: 0x10
// against 0x13 passes, against 0x14 fails.
bool Near(uint32_t a, uint32_t b) {
    for (const int shift : {0, 8, 16}) {
        const int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (difference > kSmoothingTolerance || difference < -kSmoothingTolerance) return false;
    }
    return true;
}

// Reads all eight neighbours without a bounds check, so the pixel must not lie on the screen's
// edge.
bool AmongItsLike(const RgbImage& screen, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (screen.at(x + dx, y + dy) != screen.at(x, y)) return false;
        }
    }
    return true;
}

// Counts every call but keeps the details of the first only, so the order in which the caller
// scans decides which pixel is reported.
void Note(Difference& difference, int x, int y, uint32_t seen, uint32_t expected) {
    if (difference.pixels++ > 0) return;
    difference.firstX = x;
    difference.firstY = y;
    difference.seen = seen;
    difference.expected = expected;
}

}  // namespace

std::optional<Placement> PlaceScreen(int windowWidth, int windowHeight, int screenWidth, int screenHeight) {
    // The tighter direction decides. A 320 x 200 screen in an 800 x 600 window fits 2 times across
    // and 3 times down: scale 2, left 80, top 100. A scale of 0 means it does not fit.
    const int scale = std::min(windowWidth / screenWidth, windowHeight / screenHeight);
    if (scale < 1) return std::nullopt;
    return Placement{scale, (windowWidth - screenWidth * scale) / 2, (windowHeight - screenHeight * scale) / 2};
}

std::string Difference::describe() const {
    char text[200];
    std::snprintf(text, sizeof text,
                  "in the %d x %d window %zu pixels differ; the first, at (%d, %d), is %06X where %06X belongs",
                  windowWidth, windowHeight, pixels, firstX, firstY, seen, expected);
    return text;
}

RgbImage ShowInWindow(const RgbImage& screen, int windowWidth, int windowHeight) {
    RgbImage window{windowWidth, windowHeight,
                    std::vector<uint32_t>(static_cast<size_t>(windowWidth) * windowHeight, kBlack)};
    const auto placement = PlaceScreen(windowWidth, windowHeight, screen.width, screen.height);
    if (!placement) return window;
    for (int y = 0; y < screen.height * placement->scale; ++y) {
        uint32_t* row = &window.pixels[static_cast<size_t>(placement->top + y) * windowWidth + placement->left];
        for (int x = 0; x < screen.width * placement->scale; ++x) {
            // Dividing by the scale repeats each screen pixel: at scale 2, window columns 0 and 1
            // both read screen column 0.
            row[x] = screen.at(x / placement->scale, y / placement->scale);
        }
    }
    return window;
}

Difference CompareWindowWithScreen(const RgbImage& window, const RgbImage& screen) {
    // A window too small to show the screen shows none of it.
    if (!PlaceScreen(window.width, window.height, screen.width, screen.height)) {
        // One more than the window has pixels, a count no comparison can reach, and never 0 even
        // for an empty window. The first position stays at -1.
        return {window.width, window.height, window.pixels.size() + 1};
    }
    const RgbImage expected = ShowInWindow(screen, window.width, window.height);
    Difference difference{window.width, window.height};
    for (size_t i = 0; i < window.pixels.size(); ++i) {
        if (window.pixels[i] == expected.pixels[i]) continue;
        if (difference.pixels++ > 0) continue;
        difference.firstX = static_cast<int>(i % window.width);
        difference.firstY = static_cast<int>(i / window.width);
        difference.seen = window.pixels[i];
        difference.expected = expected.pixels[i];
    }
    return difference;
}

Region FullScreenArea(int displayWidth, int displayHeight, int screenWidth, int screenHeight) {
    int width = displayWidth;
    int height = displayHeight;
    // Compares the two shapes by cross-multiplying, without fractions. For a 320 x 240 screen on
    // 1920 x 1080, 460800 exceeds 345600, so the height is filled, the width becomes 1440 and 240
    // columns stay free on each side.
    if (displayWidth * screenHeight <= displayHeight * screenWidth) {
        height = displayWidth * screenHeight / screenWidth;
    } else {
        width = displayHeight * screenWidth / screenHeight;
    }
    return {(displayWidth - width) / 2, (displayHeight - height) / 2, width, height};
}

Difference CompareFullScreenWithScreen(const RgbImage& window, const RgbImage& screen) {
    const Region area = FullScreenArea(window.width, window.height, screen.width, screen.height);
    Difference difference{window.width, window.height};
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
            const bool inside = x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
            if (!inside && window.at(x, y) != kBlack) Note(difference, x, y, window.at(x, y), kBlack);
        }
    }
    // Starts and stops one pixel short of the edges, as AmongItsLike needs; edge pixels also blend
    // with the black around them.
    for (int y = 1; y + 1 < screen.height; ++y) {
        for (int x = 1; x + 1 < screen.width; ++x) {
            if (!AmongItsLike(screen, x, y)) continue;
            // The half aims at the middle of the enlarged pixel, farthest from the blending. With
            // 320 columns shown over 1440, column 1 gives 1.5 * 4.5 = 6.75, so 6 columns into the
            // area.
            const int windowX = area.x + static_cast<int>((x + 0.5) * area.width / screen.width);
            const int windowY = area.y + static_cast<int>((y + 0.5) * area.height / screen.height);
            const uint32_t seen = window.at(windowX, windowY);
            if (!Near(seen, screen.at(x, y))) Note(difference, windowX, windowY, seen, screen.at(x, y));
        }
    }
    return difference;
}

}  // namespace tavlo::testing
