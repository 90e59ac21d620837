// tavlo_font_sheet OUT.png [SCALE]: a sheet of the accented letters and signs
// in each font at the sizes the program draws them, beside their ASCII
// bases and in a few French words, each screen pixel drawn SCALE x SCALE
// (default 2). For looking at the glyphs; the tests check them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "fonts/text.h"
#include "fonts/utf8.h"
#include "rgb_image.h"

namespace {

using tavlo::Screen;

constexpr uint8_t kInk = 15;
constexpr uint8_t kCellColor = 8;

const char* const kLines[] = {
    "AAAAAACEEEEIIIINOOOOOUUUUY aaaaaaceeeeiiiinooooouuuuyy c <>o",
    "ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜÝ àáâãäåçèéêëìíîïñòóôõöùúûüýÿ ¢ «»°",
    "ÉCRIS LE MONTANT: 5,70 $, 37 ¢. ÇA VA? À TOI! Noël, maïs, fête, où",
};

struct Row {
    int font;
    int size;
    int height;
};

// The screen's drawn pixels as ink, each text line's cell rows as a faint
// band so that a glyph leaving its cell shows.
tavlo::testing::RgbImage Enlarged(const Screen& screen, const Screen& cells, int scale) {
    tavlo::testing::RgbImage image{screen.width() * scale, screen.height() * scale, {}};
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const int sx = x / scale;
            const int sy = y / scale;
            uint32_t color = cells.pixel(sx, sy) != 0 ? 0x202838 : 0x000000;
            if (screen.pixel(sx, sy) != 0) color = 0xFFFFFF;
            if (scale >= 4 && (x % scale == 0 || y % scale == 0)) color = (color >> 1) & 0x7F7F7F;
            image.pixels[static_cast<size_t>(y) * image.width + x] = color;
        }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tavlo_font_sheet OUT.png [SCALE]\n");
        return 2;
    }
    const int scale = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;
    const Row rows[] = {
        {tavlo::kStrokeFont, 4, 0},  {tavlo::kStrokeFont, 6, 0}, {tavlo::kStrokeFont, 7, 0},
        {tavlo::kStrokeFont, 10, 0}, {tavlo::kBitmapFont, 1, 0},
    };
    Screen screen;
    Screen cells;
    int y = 2;
    for (const Row& row : rows) {
        // The cell: from the text's corner to the lowest mark of the font.
        Screen probe;
        tavlo::DrawText(probe, 0, 0, "(", kInk, row.font, row.size);
        int bottom = 0;
        for (int py = 0; py < probe.height(); ++py)
            for (int px = 0; px < 40; ++px)
                if (probe.pixel(px, py) != 0) bottom = py;
        const int lineHeight = row.font == tavlo::kBitmapFont ? 8 * row.size : bottom + 1;
        for (const char* line : kLines) {
            cells.fillRect(0, y, std::min(tavlo::TextWidth(line, row.font, row.size) + 4, cells.width()), lineHeight,
                           kCellColor);
            tavlo::DrawText(screen, 2, y, line, kInk, row.font, row.size);
            y += lineHeight + 2;
        }
        y += 4;
    }
    for (const char* line : kLines) {
        int column = 0;
        for (size_t position = 0; position < std::string_view(line).size();) {
            const char32_t character = tavlo::NextCharacter(line, position);
            if (y + tavlo::kConsoleCellHeight > screen.height()) break;
            tavlo::DrawConsoleGlyph(screen, 2 + column * tavlo::kConsoleCellWidth, y, character, kInk, 0);
            cells.fillRect(2 + column * tavlo::kConsoleCellWidth, y, tavlo::kConsoleCellWidth,
                           tavlo::kConsoleCellHeight, kCellColor);
            ++column;
        }
        y += tavlo::kConsoleCellHeight + 2;
    }
    try {
        tavlo::testing::WritePng(argv[1], Enlarged(screen, cells, scale));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tavlo_font_sheet: %s\n", error.what());
        return 1;
    }
    return 0;
}
