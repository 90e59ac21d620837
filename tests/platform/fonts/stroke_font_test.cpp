// The stroke font, as built from the Hershey simplex font: its placement and
// scale on the program's screens, and the shape of its strokes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawn_pixels.h"
#include "fonts/text.h"

namespace tavlo {
namespace {

using font_test::DrawnBox;
using font_test::PixelBox;

constexpr uint8_t kInk = 15;

PixelBox StrokeBox(std::string_view text, int x, int y, int size) {
    Screen screen;
    DrawText(screen, x, y, text, kInk, kStrokeFont, size);
    return DrawnBox(screen);
}

// The lines the program draws in the stroke font, where it draws them, and
// the right and bottom edges (exclusive) each must stay within.
struct Placement {
    const char* text;
    int x;
    int y;
    int size;
    int rightLimit;
    int bottomLimit;
};

const Placement kProgramLines[] = {
    {"Press any key to continue or ESC to exit.", 140, 460, 6, kScreenWidth, kScreenHeight},
    {"HOW MANY DOLLARS AND CENTS?", 100, 445, 6, 384, kScreenHeight},
    {"SCORE = 10", 500, 440, 7, kScreenWidth, kScreenHeight},
    {"SCORE = -1", 500, 440, 7, kScreenWidth, kScreenHeight},
    {"PRESS SPACEBAR then ENTER to quit.", 200, 465, 4, kScreenWidth, kScreenHeight},
    {"MAKE A CHOICE", 250, 160, 6, kScreenWidth, kScreenHeight},
    {"COUNT DOLLARS AND CENTS", 275, 240, 6, kScreenWidth, kScreenHeight},
};

TEST(StrokeFont, ProgramLinesFitTheirPlaces) {
    for (const auto& line : kProgramLines) {
        SCOPED_TRACE(line.text);
        const PixelBox placed = StrokeBox(line.text, line.x, line.y, line.size);
        // Drawn well inside the screen nothing is cut, so the same text in
        // its real place must cover the same box moved there: anything
        // missing was cut at the screen edge.
        const PixelBox whole = StrokeBox(line.text, 10, 10, line.size);
        ASSERT_FALSE(whole.empty());
        EXPECT_EQ(placed, whole.shifted(line.x - 10, line.y - 10)) << "cut at the screen edge";
        EXPECT_LT(placed.right, line.rightLimit);
        EXPECT_LT(placed.bottom, line.bottomLimit);
        EXPECT_GE(placed.left, line.x);
        EXPECT_GE(placed.top, line.y);
    }
}

TEST(StrokeFont, ProgramLinesAreLargeEnoughToRead) {
    const struct {
        const char* capitals;
        int size;
        int fewestRows;
        int mostRows;
    } cases[] = {
        {"HOW MANY DOLLARS AND CENTS", 6, 12, 14},
        {"PRESS SPACEBAR", 4, 7, 11},
        {"SCORE", 7, 14, 18},
    };
    for (const auto& c : cases) {
        const int rows = StrokeBox(c.capitals, 10, 10, c.size).height();
        EXPECT_GE(rows, c.fewestRows) << c.capitals;
        EXPECT_LE(rows, c.mostRows) << c.capitals;
    }
}

// (x, y) is the top-left corner of the text: the tallest marks ('(' and the
// like) touch y, and no glyph reaches above y or left of x.
TEST(StrokeFont, TextHangsBelowAndRightOfItsCorner) {
    for (const int size : {1, 4, 6, 7, 10}) {
        for (int code = 33; code < 127; ++code) {
            const std::string glyph(1, static_cast<char>(code));
            const PixelBox box = StrokeBox(glyph, 50, 60, size);
            ASSERT_FALSE(box.empty()) << glyph;
            EXPECT_GE(box.top, 60) << glyph << " size " << size;
            EXPECT_GE(box.left, 50) << glyph << " size " << size;
        }
        EXPECT_EQ(StrokeBox("(", 50, 60, size).top, 60) << "size " << size;
    }
}

TEST(StrokeFont, TextHeightIsTheDrawnHeightOfCapitalH) {
    for (int size = 1; size <= 10; ++size)
        EXPECT_EQ(TextHeight(kStrokeFont, size), StrokeBox("H", 20, 20, size).height()) << "size " << size;
}

TEST(StrokeFont, DrawnTextLiesWithinItsWidth) {
    for (const auto& line : kProgramLines) {
        const PixelBox box = StrokeBox(line.text, 10, 10, line.size);
        const int width = TextWidth(line.text, kStrokeFont, line.size);
        EXPECT_LT(box.right, 10 + width) << line.text;
        EXPECT_GT(box.right, 10 + width * 9 / 10) << "the width is much more than the text" << line.text;
    }
    EXPECT_EQ(TextWidth("", kStrokeFont, 6), 0);
}

TEST(StrokeFont, LargerSizesAreNeverSmaller) {
    for (int size = 1; size < 10; ++size) {
        SCOPED_TRACE("size " + std::to_string(size));
        EXPECT_LE(TextHeight(kStrokeFont, size), TextHeight(kStrokeFont, size + 1));
        EXPECT_LE(TextWidth("COUNT DOLLARS", kStrokeFont, size), TextWidth("COUNT DOLLARS", kStrokeFont, size + 1));
        EXPECT_LE(StrokeBox("Ay(", 0, 0, size).height(), StrokeBox("Ay(", 0, 0, size + 1).height());
    }
    EXPECT_EQ(TextHeight(kStrokeFont, 0), TextHeight(kStrokeFont, 1));
    EXPECT_EQ(TextHeight(kStrokeFont, 25), TextHeight(kStrokeFont, 10));
}

// Pixels of the screen joined to (x, y) through drawn neighbours, diagonals
// included.
int ConnectedCount(const Screen& screen, int x, int y) {
    std::vector<bool> seen(screen.pixels().size(), false);
    std::vector<std::pair<int, int>> todo = {{x, y}};
    int count = 0;
    while (!todo.empty()) {
        const auto [px, py] = todo.back();
        todo.pop_back();
        if (!screen.contains(px, py) || screen.pixel(px, py) == 0) continue;
        const size_t index = static_cast<size_t>(py) * screen.width() + px;
        if (seen[index]) continue;
        seen[index] = true;
        ++count;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) todo.push_back({px + dx, py + dy});
    }
    return count;
}

// Letters and digits drawn with joined strokes must stay in one piece when
// scaled down, or small text looks broken.
TEST(StrokeFont, JoinedStrokesStayJoinedAtTheProgramsSizes) {
    const std::string joined = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghklmnopqrstuvwxyz0123456789$&@#";
    for (const int size : {4, 6, 7}) {
        for (const char c : joined) {
            Screen screen;
            DrawText(screen, 20, 20, std::string(1, c), kInk, kStrokeFont, size);
            const PixelBox box = DrawnBox(screen);
            ASSERT_FALSE(box.empty()) << c;
            int startX = box.left;
            while (screen.pixel(startX, box.top) == 0) ++startX;
            EXPECT_EQ(ConnectedCount(screen, startX, box.top), font_test::CountDrawn(screen))
                << "'" << c << "' falls apart at size " << size;
        }
    }
}

TEST(StrokeFont, BytesThatAreNotUtf8ShowAQuestionMarkAndControlCodesAreBlank) {
    const struct {
        const char* text;
        const char* drawnAs;
    } cases[] = {
        {"a\xE9z", "a?z"},
        {"\x80\xFF", "??"},
        {"A\x01"
         "B",
         "A B"},
        {"\t", " "},
    };
    for (const auto& c : cases) {
        Screen screen;
        Screen expected;
        DrawText(screen, 5, 5, c.text, kInk, kStrokeFont, 6);
        DrawText(expected, 5, 5, c.drawnAs, kInk, kStrokeFont, 6);
        EXPECT_EQ(screen.pixels(), expected.pixels()) << c.drawnAs;
        EXPECT_EQ(TextWidth(c.text, kStrokeFont, 6), TextWidth(c.drawnAs, kStrokeFont, 6)) << c.drawnAs;
    }
}

}  // namespace
}  // namespace tavlo
