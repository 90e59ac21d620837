#include "frame.h"

#include <array>

#include "fonts/text.h"

namespace tavlo {

void ComposeFrame(const View& view, std::vector<uint32_t>& rgb) {
    const Screen& screen = view.screen;
    std::array<uint32_t, kPaletteSize> colors{};
    for (int entry = 0; entry < kPaletteSize; ++entry) colors[entry] = EgaToRgb(screen.palette()[entry]);
    const auto& pixels = screen.pixels();
    rgb.resize(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) rgb[i] = colors[pixels[i]];
    if (!view.cursor) return;
    const uint32_t cursorColor = colors[screen.mode() == Screen::Mode::Text ? 7 : 15];
    const int left = view.cursor->column * kConsoleCellWidth;
    for (int y = kConsoleCellHeight - 2; y < kConsoleCellHeight; ++y) {
        const int row = view.cursor->row * kConsoleCellHeight + y;
        for (int x = 0; x < kConsoleCellWidth; ++x)
            rgb[static_cast<size_t>(row) * screen.width() + left + x] = cursorColor;
    }
}

}  // namespace tavlo
