#include "screen_in_window.h"

#include <algorithm>
#include <cstdio>

namespace tavlo::testing {
namespace {

constexpr uint32_t kBlack = 0x000000;

}  // namespace

std::optional<Placement> PlaceScreen(int windowWidth, int windowHeight, int screenWidth, int screenHeight) {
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
            row[x] = screen.at(x / placement->scale, y / placement->scale);
        }
    }
    return window;
}

Difference CompareWindowWithScreen(const RgbImage& window, const RgbImage& screen) {
    // A window too small to show the screen shows none of it.
    if (!PlaceScreen(window.width, window.height, screen.width, screen.height)) {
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

}  // namespace tavlo::testing
