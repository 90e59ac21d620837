#pragma once
// Measuring what text drawing actually put on a screen.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "screen.h"

namespace tavlo::font_test {

// The smallest rectangle holding every pixel that differs from the
// background; edges inclusive. An empty box has left > right.
struct PixelBox {
    int left = INT_MAX;
    int top = INT_MAX;
    int right = INT_MIN;
    int bottom = INT_MIN;

    bool empty() const { return left > right; }
    int width() const { return empty() ? 0 : right - left + 1; }
    int height() const { return empty() ? 0 : bottom - top + 1; }
    PixelBox shifted(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    bool operator==(const PixelBox&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const PixelBox& box) {
    return out << "[x " << box.left << ".." << box.right << ", y " << box.top << ".." << box.bottom << "]";
}

inline PixelBox DrawnBox(const Screen& screen, uint8_t background = 0) {
    PixelBox box;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (screen.pixel(x, y) != background) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

inline int CountDrawn(const Screen& screen, uint8_t background = 0) {
    return static_cast<int>(std::count_if(screen.pixels().begin(), screen.pixels().end(),
                                          [background](uint8_t pixel) { return pixel != background; }));
}

// Fills the screen with a pattern of every colour but `missing`.
inline void FillWithPatternWithout(Screen& screen, uint8_t missing) {
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            const auto color = static_cast<uint8_t>((x * 7 + y * 3) % 15);
            screen.setPixel(x, y, color >= missing ? color + 1 : color);
        }
}

// The pixels of a rectangle as rows of '#' (drawn) and '.' (background),
// for shape checks that print readably when they fail.
using Picture = std::vector<std::string>;

inline Picture PictureOf(const Screen& screen, int left, int top, int width, int height, uint8_t background = 0) {
    Picture rows;
    for (int y = top; y < top + height; ++y) {
        std::string row;
        for (int x = left; x < left + width; ++x)
            row += screen.contains(x, y) && screen.pixel(x, y) != background ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// Runs of '#' in a row.
inline int RunCount(const std::string& row) {
    int runs = 0;
    for (size_t i = 0; i < row.size(); ++i)
        if (row[i] == '#' && (i == 0 || row[i - 1] != '#')) ++runs;
    return runs;
}

}  // namespace tavlo::font_test
