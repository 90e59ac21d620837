#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ega.h"

namespace tavlo {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// The display the program draws on: a grid of colour numbers 0 to 15 shown
// through a 16-entry palette. In graphics mode it is 640 x 480; after the
// graphics screen is closed it is the 80 x 25 text screen, 640 x 400.
class Screen {
public:
    enum class Mode { Graphics, Text };

    // Cleared, with the default palette: graphics mode 640 x 480 unless told.
    explicit Screen(Mode mode = Mode::Graphics);

    int width() const { return width_; }
    int height() const { return height_; }
    Mode mode() const { return mode_; }

    uint8_t pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    // The colour numbers of row y, left to right.
    uint8_t* row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
    void setPixel(int x, int y, uint8_t color) { pixels_[static_cast<size_t>(y) * width_ + x] = color & 0x0F; }
    // Sets the pixel only when it lies on the screen.
    void plot(int x, int y, uint8_t color);
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    void fillRect(int x, int y, int width, int height, uint8_t color);
    void clear();

    const EgaPalette& palette() const { return palette_; }
    void setPaletteEntry(int entry, uint8_t ega) { palette_[entry] = ega & 0x3F; }

    // Graphics mode, cleared, with the default palette.
    void enterGraphicsMode();
    // The 80 x 25 text screen, cleared, with the default palette.
    void enterTextMode();

    const std::vector<uint8_t>& pixels() const { return pixels_; }

private:
    void resize(int width, int height);

    Mode mode_ = Mode::Graphics;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    EgaPalette palette_ = kDefaultPalette;
};

}  // namespace tavlo
