// The 8x8 bitmap font and the 8x16 console font, as built from the console
// font files.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "drawn_pixels.h"
#include "fonts/text.h"
#include "fonts/utf8.h"

namespace tavlo {
namespace {

using font_test::CountDrawn;
using font_test::Picture;
using font_test::PictureOf;
using font_test::RunCount;

constexpr uint8_t kInk = 15;

// The glyph for the Latin-1 code, drawn from its UTF-8 text.
Picture BitmapGlyph(uint8_t code) {
    Screen screen;
    // A lone byte such as 0xE9 is not valid UTF-8 and would not select its letter, so the code is
    // encoded first.
    DrawText(screen, 0, 0, Utf8Encoded(code), kInk, kBitmapFont, 1);
    return PictureOf(screen, 0, 0, 8, 8);
}

// Has the same signature as BitmapGlyph so that either can stand in a GlyphSource. The console
// call takes the character code itself, with no encoding, and background 0 leaves the unlit pixels
// black.
Picture ConsoleGlyph(uint8_t code) {
    Screen screen;
    DrawConsoleGlyph(screen, 0, 0, code, kInk, 0);
    return PictureOf(screen, 0, 0, kConsoleCellWidth, kConsoleCellHeight);
}

std::string Show(const Picture& picture) {
    // The leading line break puts the first row under the message, in line with the others.
    std::string text = "\n";
    for (const auto& row : picture) text += row + "\n";
    return text;
}

int TopRow(const Picture& picture) {
    for (size_t row = 0; row < picture.size(); ++row)
        if (picture[row].find('#') != std::string::npos) return static_cast<int>(row);
    // A blank picture gives its row count, one past the last valid index. Callers check for that
    // before they use the result as an index.
    return static_cast<int>(picture.size());
}

struct GlyphSource {
    const char* name;
    // The glyphs come back 8 rows high from one source and 16 from the other, so the shared tests
    // take their bounds from the picture's size.
    Picture (*glyph)(uint8_t code);
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// GlyphSource. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const GlyphSource& source, std::ostream* out) { *out << source.name; }

class BitmapAndConsoleFont : public ::testing::TestWithParam<GlyphSource> {};

// The name becomes part of the test's name, so it must be unique here and hold just letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Font, BitmapAndConsoleFont,
                         ::testing::Values(GlyphSource{"Bitmap8x8", BitmapGlyph},
                                           GlyphSource{"Console8x16", ConsoleGlyph}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(BitmapAndConsoleFont, CapitalHHasTwoStemsJoinedByACrossbar) {
    const Picture h = GetParam().glyph('H');
    const int top = TopRow(h);
    // Stops the test on a blank glyph, for which h[top] would read past the end and the upward
    // search for the bottom row would run below row 0.
    ASSERT_LT(top, static_cast<int>(h.size())) << "'H' draws nothing";
    EXPECT_EQ(RunCount(h[top]), 2) << Show(h);
    int bottom = static_cast<int>(h.size()) - 1;
    while (h[bottom].find('#') == std::string::npos) --bottom;
    EXPECT_EQ(RunCount(h[bottom]), 2) << Show(h);
    EXPECT_EQ(h.back().find('#'), std::string::npos) << "the last row is left for descenders" << Show(h);

    int crossbars = 0;
    for (int row = top + 1; row < bottom; ++row) {
        // A row between top and bottom is either one run, the crossbar, or a copy of the top row.
        // With stems like "##..##" the crossbar has to be "######": it starts at the left stem's
        // first column and ends at the right stem's last.
        if (RunCount(h[row]) == 1) {
            ++crossbars;
            EXPECT_EQ(h[row].find('#'), h[top].find('#')) << Show(h);
            EXPECT_EQ(h[row].rfind('#'), h[top].rfind('#')) << Show(h);
        } else {
            EXPECT_EQ(h[row], h[top]) << "the stems run straight down" << Show(h);
        }
    }
    EXPECT_GE(crossbars, 1) << Show(h);
}

TEST_P(BitmapAndConsoleFont, VerticalBarIsOneStraightLine) {
    const Picture bar = GetParam().glyph('|');
    const int top = TopRow(bar);
    ASSERT_LT(top, static_cast<int>(bar.size()));
    int rows = 0;
    for (const auto& row : bar) {
        if (row.find('#') == std::string::npos) continue;
        ++rows;
        // Comparing each inked row with the first one proves the bar straight, and lets the single
        // run check after the loop stand for them all.
        EXPECT_EQ(row, bar[top]) << Show(bar);
    }
    EXPECT_EQ(RunCount(bar[top]), 1) << Show(bar);
    const Picture h = GetParam().glyph('H');
    // Counts the inked rows of 'H' as the height of a capital, since that height depends on the
    // font.
    const int capitalRows = static_cast<int>(
        std::count_if(h.begin(), h.end(), [](const std::string& row) { return row.find('#') != std::string::npos; }));
    EXPECT_GE(rows, capitalRows) << "'|' is at least as tall as a capital" << Show(bar);
}

// The console fonts keep their glyphs in their own order, found through the
// Unicode table; these checks fail when Latin-1 codes pick the wrong glyphs.
TEST_P(BitmapAndConsoleFont, AccentedLettersAreTheirBaseLetterWithAMarkAbove) {
    // The codes are Latin-1 for é, ö, ä and ü. These base letters are small ones, which leave rows
    // free above them for the mark.
    const struct {
        uint8_t accented;
        char base;
    } pairs[] = {{0xE9, 'e'}, {0xF6, 'o'}, {0xE4, 'a'}, {0xFC, 'u'}};
    for (const auto& pair : pairs) {
        const Picture accented = GetParam().glyph(pair.accented);
        const Picture base = GetParam().glyph(static_cast<uint8_t>(pair.base));
        const int baseTop = TopRow(base);
        // From the base letter's top row down the two glyphs must agree exactly, so the mark can
        // be nowhere but above. The check after the loop then demands that there is ink up there.
        for (size_t row = baseTop; row < base.size(); ++row)
            EXPECT_EQ(accented[row], base[row]) << "code " << int{pair.accented} << Show(accented) << Show(base);
        EXPECT_LT(TopRow(accented), baseTop) << "code " << int{pair.accented} << Show(accented);
    }
}

TEST_P(BitmapAndConsoleFont, DegreeSignIsInTheUpperHalf) {
    const Picture degree = GetParam().glyph(0xB0);
    // Also fails for a blank glyph, whose top row equals the picture's size. The loop below then
    // requires rows 4 to 7 of the small font, or 8 to 15 of the console font, to be empty.
    ASSERT_LT(TopRow(degree), static_cast<int>(degree.size()) / 2) << Show(degree);
    for (size_t row = degree.size() / 2; row < degree.size(); ++row)
        EXPECT_EQ(degree[row].find('#'), std::string::npos) << Show(degree);
}

TEST_P(BitmapAndConsoleFont, CodesWithoutAGlyphShowAQuestionMark) {
    const Picture question = GetParam().glyph('?');
    // If the question mark itself drew nothing, blank glyphs would match it and the comparisons
    // below would prove nothing.
    EXPECT_NE(TopRow(question), static_cast<int>(question.size()));
    for (const uint8_t code : {0x7F, 0x80, 0x9F}) EXPECT_EQ(GetParam().glyph(code), question) << "code " << int{code};
}

TEST_P(BitmapAndConsoleFont, ControlCodesAreBlank) {
    for (const uint8_t code : {0x01, 0x0A, 0x1F}) {
        const Picture glyph = GetParam().glyph(code);
        // The top row equals the picture's size just when no row has ink. Code 0x0A is blank here
        // as well: drawn as a glyph, it starts no new row.
        EXPECT_EQ(TopRow(glyph), static_cast<int>(glyph.size())) << "code " << int{code} << Show(glyph);
    }
}

TEST(BitmapFont, LargerSizesAreTheSize1GlyphsScaled) {
    const struct {
        int size;
        const char* text;
    } cases[] = {{2, "H|e$?é"}, {3, "Qg@"}, {10, "R&"}};
    for (const auto& c : cases) {
        Screen small;
        Screen large;
        // The two texts start at unrelated corners, so a start position wrongly multiplied by the
        // size would show up.
        DrawText(small, 5, 7, c.text, kInk, kBitmapFont, 1);
        DrawText(large, 11, 13, c.text, kInk, kBitmapFont, c.size);
        const int width = TextWidth(c.text, kBitmapFont, c.size);
        const int height = TextHeight(kBitmapFont, c.size);
        // Each large pixel is traced back to its small one by whole division: at size 3, offsets
        // 6, 7 and 8 come from small offset 2.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(large.pixel(11 + x, 13 + y), small.pixel(5 + x / c.size, 7 + y / c.size))
                    << "size " << c.size << " at " << x << "," << y;
        // The loop looks just inside the text's rectangle; the total also catches ink outside it.
        // At size 2 each small pixel must become exactly 4.
        EXPECT_EQ(CountDrawn(large), CountDrawn(small) * c.size * c.size) << "size " << c.size;
    }
}

TEST(BitmapFont, ControlCodesTakeABlankCell) {
    Screen withControl;
    Screen withSpace;
    // The literal is split because B is a hex digit: written together, \x01B would be read as one
    // escape.
    DrawText(withControl, 0, 0,
             "A\x01"
             "B",
             kInk, kBitmapFont, 2);
    DrawText(withSpace, 0, 0, "A B", kInk, kBitmapFont, 2);
    EXPECT_EQ(withControl.pixels(), withSpace.pixels());
}

TEST(BitmapFont, WidthAndHeightFollowTheCellSizeWithSizesKeptFrom1To10) {
    const struct {
        const char* text;
        int size;
        int width;
        int height;
    } cases[] = {
        {"", 3, 0, 24},    {"A", 1, 8, 8},      {"SCORE = 10", 2, 160, 16}, {"AB", 0, 16, 8},
        {"AB", -4, 16, 8}, {"AB", 11, 160, 80}, {"AB", 10, 160, 80},
    };
    // The width is characters times 8 times size: "SCORE = 10" has 10 characters, so size 2 gives
    // 160. Sizes 0 and -4 measure as 1, and 11 as 10. An empty text is 0 wide but keeps its line
    // height.
    for (const auto& c : cases) {
        EXPECT_EQ(TextWidth(c.text, kBitmapFont, c.size), c.width) << c.text << " size " << c.size;
        EXPECT_EQ(TextHeight(kBitmapFont, c.size), c.height) << "size " << c.size;
    }
}

TEST(BitmapFont, SizesOutsideTheRangeDrawAsTheNearestSize) {
    const struct {
        int asked;
        int drawn;
    } cases[] = {{0, 1}, {-3, 1}, {11, 10}, {40, 10}};
    for (const auto& c : cases) {
        Screen asked;
        Screen drawn;
        DrawText(asked, 3, 3, "Ok", kInk, kBitmapFont, c.asked);
        DrawText(drawn, 3, 3, "Ok", kInk, kBitmapFont, c.drawn);
        EXPECT_EQ(asked.pixels(), drawn.pixels()) << "size " << c.asked;
    }
}

TEST(BitmapFont, OtherFontNumbersDrawAsTheBitmapFont) {
    Screen bitmap;
    DrawText(bitmap, 4, 4, "Font", kInk, kBitmapFont, 2);
    for (const int font : {1, 3, 4, -1}) {
        Screen other;
        DrawText(other, 4, 4, "Font", kInk, font, 2);
        EXPECT_EQ(other.pixels(), bitmap.pixels()) << "font " << font;
        // Measuring has to fall back together with drawing, or text placed by its measured width
        // would not fit what appears.
        EXPECT_EQ(TextWidth("Font", font, 2), TextWidth("Font", kBitmapFont, 2));
        EXPECT_EQ(TextHeight(font, 2), TextHeight(kBitmapFont, 2));
    }
}

TEST(ConsoleFont, FillsExactlyItsCellWithForegroundAndBackground) {
    constexpr uint8_t kForeground = 14;
    constexpr uint8_t kBackground = 1;
    Screen screen;
    // Text mode has to come first: 25 rows of 16 make the screen 400 high, and just then is the
    // cell at (632, 384) the last one.
    screen.enterTextMode();
    // Colour 7 is neither the foreground nor the background used below, so a pixel written outside
    // the cell cannot go unnoticed.
    screen.fillRect(0, 0, screen.width(), screen.height(), 7);
    const int left = 8 * 79;
    const int top = 16 * 24;  // the last cell of the 80 x 25 screen
    DrawConsoleGlyph(screen, left, top, 'H', kForeground, kBackground);

    const Picture glyph = ConsoleGlyph('H');
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            // Two lower bounds are enough, because the cell reaches the right and bottom edges of
            // the screen.
            const bool inCell = x >= left && y >= top;
            const uint8_t expected = !inCell ? 7 : glyph[y - top][x - left] == '#' ? kForeground : kBackground;
            ASSERT_EQ(screen.pixel(x, y), expected) << x << "," << y;
        }
}

TEST(ConsoleFont, CellsCutAtTheScreenEdge) {
    // The reference cell stands clear of every edge. Its background is 3 rather than 0, so even
    // its unlit pixels differ from the untouched screen.
    Screen whole;
    DrawConsoleGlyph(whole, 100, 100, 'W', 12, 3);
    // The first two places cut the cell at opposite corners: at (636, 470), 4 columns and 10 rows
    // remain. The other three lie wholly outside, (-8, 0) by a single column, and must leave the
    // screen black.
    const struct {
        int left;
        int top;
    } places[] = {{-3, -9}, {636, 470}, {-8, 0}, {640, 480}, {-500, 2000}};
    for (const auto& place : places) {
        Screen cut;
        DrawConsoleGlyph(cut, place.left, place.top, 'W', 12, 3);
        for (int y = 0; y < cut.height(); ++y)
            for (int x = 0; x < cut.width(); ++x) {
                const int cellX = x - place.left;
                const int cellY = y - place.top;
                const bool inCell = cellX >= 0 && cellY >= 0 && cellX < 8 && cellY < 16;
                // With the cell at (-3, -9), screen pixel (0, 0) is cell pixel (3, 9) and is
                // compared with (103, 109) of the reference. This catches a cut cell that is
                // shifted instead of cropped.
                ASSERT_EQ(cut.pixel(x, y), inCell ? whole.pixel(100 + cellX, 100 + cellY) : 0)
                    << "cell at " << place.left << "," << place.top;
            }
    }
}

}  // namespace
}  // namespace tavlo
