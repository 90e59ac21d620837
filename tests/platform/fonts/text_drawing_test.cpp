// What DrawText changes on the screen, for both fonts.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "drawn_pixels.h"
#include "fonts/text.h"

namespace tavlo {
namespace {

using font_test::CountDrawn;

struct FontAndSize {
    const char* name;
    int font;
    int size;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FontAndSize; failures then show the name instead of raw bytes.
void PrintTo(const FontAndSize& font, std::ostream* out) { *out << font.name; }

class TextFont : public ::testing::TestWithParam<FontAndSize> {};

// The names become part of the test names, so each must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Font, TextFont,
                         ::testing::Values(FontAndSize{"Bitmap1", kBitmapFont, 1},
                                           FontAndSize{"Bitmap3", kBitmapFont, 3},
                                           FontAndSize{"Stroke4", kStrokeFont, 4},
                                           FontAndSize{"Stroke7", kStrokeFont, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(TextFont, ChangesOnlyTheGlyphPixelsToTheColour) {
    constexpr uint8_t kColor = 13;
    const char* const text = "Tavlo $1.25 (Qy)";
    Screen glyphs;
    DrawText(glyphs, 20, 30, text, kColor, GetParam().font, GetParam().size);
    // Without this, a DrawText that drew nothing would pass the comparison below.
    ASSERT_GT(CountDrawn(glyphs), 0);

    // The pattern holds no pixel of kColor, so a 13 found afterwards can only come from DrawText;
    // the blank-screen drawing serves as the mask of where it may appear.
    Screen patterned;
    font_test::FillWithPatternWithout(patterned, kColor);
    const Screen before = patterned;
    DrawText(patterned, 20, 30, text, kColor, GetParam().font, GetParam().size);
    for (int y = 0; y < patterned.height(); ++y)
        for (int x = 0; x < patterned.width(); ++x)
            ASSERT_EQ(patterned.pixel(x, y), glyphs.pixel(x, y) != 0 ? kColor : before.pixel(x, y)) << x << "," << y;
}

TEST_P(TextFont, TextIsCutAtTheScreenEdges) {
    const char* const text = "Hy|";
    constexpr int kReferenceX = 200;
    constexpr int kReferenceY = 200;
    Screen reference;
    DrawText(reference, kReferenceX, kReferenceY, text, 9, GetParam().font, GetParam().size);

    // Cut at the left, top, right and bottom, then wholly off the screen, the last far enough away
    // to catch loops or indexes that trust the position.
    const struct {
        int x;
        int y;
    } places[] = {{-5, -7}, {-30, 200}, {600, 470}, {630, -3}, {700, 100}, {100, 490}, {-100000, -100000}};
    for (const auto& place : places) {
        Screen cut;
        DrawText(cut, place.x, place.y, text, 9, GetParam().font, GetParam().size);
        for (int y = 0; y < cut.height(); ++y)
            for (int x = 0; x < cut.width(); ++x) {
                // Maps a screen pixel to the same spot of the uncut text: with the text at x = -5,
                // column 0 maps to 0 + 5 + 200 = 205, the text's sixth column.
                const int refX = x - place.x + kReferenceX;
                const int refY = y - place.y + kReferenceY;
                // For distant places the mapped point leaves the reference screen, where there is
                // no text, so background is expected.
                const uint8_t expected = reference.contains(refX, refY) ? reference.pixel(refX, refY) : 0;
                ASSERT_EQ(cut.pixel(x, y), expected) << "text at " << place.x << "," << place.y;
            }
    }
}

}  // namespace
}  // namespace tavlo
