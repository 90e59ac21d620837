#include "stroke_text.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "font_tables.h"
#include "utf8.h"

namespace tavlo {
namespace {

using font_tables::kStrokeMetrics;

int FloorDivide(int numerator, int denominator) {
    const int quotient = numerator / denominator;
    return (numerator % denominator != 0 && (numerator < 0) != (denominator < 0)) ? quotient - 1 : quotient;
}

// A scale factor that rounds to the nearest pixel, halves up. Vertices are
// scaled from the glyph's own origin, so a glyph looks the same wherever it
// is drawn and the ends of joined strokes meet.
struct Ratio {
    int numerator;
    int denominator;

    int apply(int units) const { return FloorDivide(2 * units * numerator + denominator, 2 * denominator); }
};

// Font units to pixels, horizontally 0.9 of vertically: a slightly narrow
// face, so that the program's longer lines fit their places on the screen.
struct StrokeScale {
    Ratio x;
    Ratio y;
};

// Vertical scale for sizes 1 to 10, in twentieths of a pixel per font unit.
// The sizes the program uses are as large as its screen layout allows: at
// size 6 capitals are 14 rows tall and a line with descenders takes 20 rows;
// at size 4 capitals are 10 rows and a line takes 15; size 7 is 0.75.
constexpr int kVerticalTwentieths[] = {3, 5, 7, 9, 10, 12, 15, 16, 18, 20};
constexpr int kSizeCount = std::size(kVerticalTwentieths);

StrokeScale ScaleFor(int size) {
    const int twentieths = kVerticalTwentieths[std::clamp(size, 1, kSizeCount) - 1];
    return {{9 * twentieths, 200}, {twentieths, 20}};
}

const font_tables::StrokeGlyph& GlyphFor(char32_t character) {
    return font_tables::kStrokeGlyphs[font_tables::GlyphCodeFor(character)];
}

void DrawLine(Screen& screen, int x0, int y0, int x1, int y1, uint8_t color) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int stepX = x0 < x1 ? 1 : -1;
    const int stepY = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        screen.plot(x0, y0, color);
        if (x0 == x1 && y0 == y1) return;
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x0 += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y0 += stepY;
        }
    }
}

void DrawGlyph(Screen& screen, int left, int top, const font_tables::StrokeGlyph& glyph, uint8_t color,
               const StrokeScale& scale) {
    int penX = 0;
    int penY = 0;
    for (int i = 0; i < glyph.vertexCount; ++i) {
        const auto& vertex = font_tables::kStrokeVertices[glyph.firstVertex + i];
        const int x = left + scale.x.apply(vertex.x - glyph.left);
        const int y = top + scale.y.apply(vertex.y - kStrokeMetrics.top);
        // A stroke's first vertex is drawn too, so a one-vertex stroke is a dot.
        DrawLine(screen, vertex.penDown ? penX : x, vertex.penDown ? penY : y, x, y, color);
        penX = x;
        penY = y;
    }
}

}  // namespace

void DrawStrokeText(Screen& screen, int x, int y, std::string_view text, uint8_t color, int size) {
    const StrokeScale scale = ScaleFor(size);
    // The pen advances in font units and each glyph starts at the nearest
    // pixel, so rounding does not add up along a line.
    int advanceUnits = 0;
    ForEachCharacter(text, [&](char32_t character) {
        const auto& glyph = GlyphFor(character);
        DrawGlyph(screen, x + scale.x.apply(advanceUnits), y, glyph, color, scale);
        advanceUnits += glyph.right - glyph.left;
    });
}

int StrokeTextWidth(std::string_view text, int size) {
    int advanceUnits = 0;
    ForEachCharacter(text,
                     [&](char32_t character) { advanceUnits += GlyphFor(character).right - GlyphFor(character).left; });
    return ScaleFor(size).x.apply(advanceUnits);
}

int StrokeTextHeight(int size) {
    const Ratio scale = ScaleFor(size).y;
    return scale.apply(kStrokeMetrics.baseline - kStrokeMetrics.top) -
           scale.apply(kStrokeMetrics.capTop - kStrokeMetrics.top) + 1;
}

}  // namespace tavlo
