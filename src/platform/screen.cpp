#include "screen.h"

#include <algorithm>

namespace tavlo {

Screen::Screen(Mode mode) {
    if (mode == Mode::Graphics) {
        enterGraphicsMode();
    } else {
        enterTextMode();
    }
}

void Screen::plot(int x, int y, uint8_t color) {
    if (contains(x, y)) setPixel(x, y, color);
}

void Screen::fillRect(int x, int y, int width, int height, uint8_t color) {
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + width, width_);
    const int bottom = std::min(y + height, height_);
    if (left >= right) return;
    for (int row = top; row < bottom; ++row) {
        std::fill(pixels_.begin() + row * width_ + left, pixels_.begin() + row * width_ + right, color & 0x0F);
    }
}

void Screen::clear() { std::fill(pixels_.begin(), pixels_.end(), 0); }

void Screen::enterGraphicsMode() {
    mode_ = Mode::Graphics;
    resize(kScreenWidth, kScreenHeight);
}

void Screen::enterTextMode() {
    mode_ = Mode::Text;
    resize(kScreenWidth, 400);
}

void Screen::resize(int width, int height) {
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width) * height, 0);
    palette_ = kDefaultPalette;
}

}  // namespace tavlo
