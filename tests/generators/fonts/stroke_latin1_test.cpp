// Composing the stroke font's Latin-1 glyphs, on a hand-made font of plain
// boxes: the composed letters keep their base's strokes, gain their accent in
// the right place, and the table draws what the font lacks as '?'.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "jhf.h"
#include "stroke_latin1.h"
#include "table_writer.h"

namespace fontgen {
namespace {

// Y grows downwards, so the smallest number is the highest line: capitals span -12 to 9 and small
// letters -5 to 9. Comparisons of tops and bottoms below read accordingly, a greater top being
// lower on the page.
constexpr int kTop = -16;
constexpr int kCapTop = -12;
constexpr int kXHeight = -5;
constexpr int kBaseline = 9;
constexpr int kBottom = 16;

// A closed outline: the first point is repeated as the fifth to draw the last side. The strokes
// span x from -4 to 4 inside bounds of -6 to 6, which leaves 2 units free on each side.
HersheyGlyph Box(int top, int bottom) {
    HersheyGlyph glyph;
    glyph.left = -6;
    glyph.right = 6;
    glyph.strokes = {{{-4, top}, {4, top}, {4, bottom}, {-4, bottom}, {-4, top}}};
    return glyph;
}

// ASCII 32 to 127: capitals from the cap height to the baseline, small
// letters from the x-height, 'i' with its dot, '(' as high and low as the
// font goes, the rest blank.
std::vector<HersheyGlyph> BoxFont() {
    // Index 0 is the space, so a character's glyph sits at its code minus 32: 'A' (65) is at 33.
    std::vector<HersheyGlyph> glyphs(96);
    // Blank glyphs keep these bounds, which give them a width of 10 though they have no strokes.
    for (auto& glyph : glyphs) glyph.left = -5, glyph.right = 5;
    for (char c = 'A'; c <= 'Z'; ++c) glyphs[static_cast<size_t>(c - 32)] = Box(kCapTop, kBaseline);
    for (char c = 'a'; c <= 'z'; ++c) glyphs[static_cast<size_t>(c - 32)] = Box(kXHeight, kBaseline);
    // The dot must stay the first stroke, because the accent test drops the first stroke to get
    // the dotless letter. Only the strokes are replaced, so the bounds are still those of the box.
    glyphs['i' - 32].strokes = {{{0, -13}, {0, -11}}, {{0, kXHeight}, {0, kBaseline}}};
    // No other glyph here reaches kTop or kBottom, so the font's outer lines can be found from
    // this one alone.
    glyphs['(' - 32] = Box(kTop, kBottom);
    glyphs['?' - 32] = Box(kCapTop, kBaseline);
    return glyphs;
}

// The limits start inverted so that the first point replaces both. With no points at all they stay
// that way, top above any bottom in value.
struct Extent {
    int top = INT_MAX;
    int bottom = INT_MIN;
};

Extent ExtentOf(const std::vector<std::vector<StrokePoint>>& strokes) {
    Extent extent;
    for (const auto& stroke : strokes)
        for (const auto& point : stroke) {
            extent.top = std::min(extent.top, point.y);
            extent.bottom = std::max(extent.bottom, point.y);
        }
    return extent;
}

TEST(StrokeLatin1, FindsTheFontsLines) {
    const StrokeLines lines = LinesOf(BoxFont());
    EXPECT_EQ(lines.top, kTop);
    EXPECT_EQ(lines.bottom, kBottom);
    EXPECT_EQ(lines.capTop, kCapTop);
    EXPECT_EQ(lines.xHeight, kXHeight);
    EXPECT_EQ(lines.baseline, kBaseline);
}

TEST(StrokeLatin1, KeepsAsciiAndLeavesWhatItDoesNotComposeEmpty) {
    const auto ascii = BoxFont();
    const auto glyphs = StrokeLatin1Glyphs(ascii);
    ASSERT_EQ(glyphs.size(), 256u);
    for (int code = 32; code < 128; ++code) {
        ASSERT_TRUE(glyphs[static_cast<size_t>(code)]);
        EXPECT_EQ(glyphs[static_cast<size_t>(code)]->strokes, ascii[static_cast<size_t>(code - 32)].strokes);
    }
    // These entries must hold no glyph at all, unlike 0xA0 below, which holds a glyph without
    // strokes. The table writer draws the two differently.
    for (const int code : {0x00, 0x1F, 0x80, 0x9F, 0xA3, 0xC6, 0xD7, 0xDF, 0xF7})
        EXPECT_FALSE(glyphs[static_cast<size_t>(code)]) << code;
    ASSERT_TRUE(glyphs[0xA0]);
    EXPECT_TRUE(glyphs[0xA0]->strokes.empty()) << "the no-break space is blank";
}

// The base's strokes come first, as they were (small letters) or shortened
// on the baseline (capitals), and the accent's strokes after them lie above
// the letter, or below it for the cedilla.
TEST(StrokeLatin1, PutsTheAccentAboveTheLetterAndTheCedillaBelow) {
    const auto ascii = BoxFont();
    const auto glyphs = StrokeLatin1Glyphs(ascii);
    const struct {
        char32_t code;
        char base;
        bool below;
    } cases[] = {{U'É', 'E', false}, {U'À', 'A', false}, {U'Ç', 'C', true},  {U'Ï', 'I', false},
                 {U'é', 'e', false}, {U'ç', 'c', true},  {U'û', 'u', false}, {U'ï', 'i', false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code));
        ASSERT_TRUE(glyphs[c.code]);
        const auto& glyph = *glyphs[c.code];
        auto base = ascii[static_cast<size_t>(c.base - 32)].strokes;
        if (c.base == 'i') base.erase(base.begin());  // without its dot
        // Besides proving that an accent was added, this keeps the split below within the vector.
        // For 'ï' the base is one stem, so the accent starts at the second stroke.
        ASSERT_GT(glyph.strokes.size(), base.size());
        const std::vector letter(glyph.strokes.begin(), glyph.strokes.begin() + static_cast<long>(base.size()));
        const std::vector accent(glyph.strokes.begin() + static_cast<long>(base.size()), glyph.strokes.end());
        const Extent letterExtent = ExtentOf(letter);
        const Extent accentExtent = ExtentOf(accent);
        EXPECT_EQ(letterExtent.bottom, kBaseline);
        const bool capital = c.base >= 'A' && c.base <= 'Z';
        if (capital && !c.below) {
            EXPECT_GT(letterExtent.top, kCapTop) << "a capital under an accent is shortened";
        } else {
            // The capital with a cedilla comes here too: nothing sits above it, so it keeps its
            // full height.
            EXPECT_EQ(letter, base);
        }
        if (c.below) {
            // The cedilla may touch the baseline, whereas an accent above must leave a gap, hence
            // the strict comparison in the other branch.
            EXPECT_GE(accentExtent.top, kBaseline);
            EXPECT_LE(accentExtent.bottom, kBottom);
        } else {
            EXPECT_LT(accentExtent.bottom, letterExtent.top);
            EXPECT_GE(accentExtent.top, kTop);
        }
    }
}

TEST(StrokeLatin1, NeedsTheLettersItComposes) {
    auto ascii = BoxFont();
    ascii['E' - 32].strokes.clear();
    EXPECT_THROW(StrokeLatin1Glyphs(ascii), std::runtime_error);
    // One glyph short of the 96 that ASCII 32 to 127 takes.
    EXPECT_THROW(StrokeLatin1Glyphs(std::vector<HersheyGlyph>(95)), std::runtime_error);
}

TEST(StrokeTable, DrawsControlCodesAsTheSpaceAndMissingCodesAsTheQuestionMark) {
    const std::string source = StrokeFontSource(StrokeLatin1Glyphs(BoxFont()), "box.jhf");
    // Returns the text between an entry's braces, found by the comment that follows it, so two
    // codes drawn alike give equal strings. The start of the comment is enough to find an entry.
    const auto entryOf = [&](const std::string& comment) {
        const size_t at = source.find("},  // " + comment);
        EXPECT_NE(at, std::string::npos) << comment;
        // Searches backwards from the closing brace for the entry's opening; the 5 skipped below
        // is the length of four spaces and a brace.
        const size_t start = source.rfind("    {", at);
        return source.substr(start + 5, at - start - 5);
    };
    EXPECT_EQ(entryOf("0x01, drawn as ' '"), entryOf("0x20 ' '"));
    EXPECT_EQ(entryOf("0x80, drawn as '?'"), entryOf("0x3F '?'"));
    EXPECT_EQ(entryOf("0xD7, drawn as '?'"), entryOf("0x3F '?'"));
    // 0xC9 is 'É', which is composed and so must not fall back to the question mark.
    EXPECT_NE(entryOf("0xC9"), entryOf("0x3F '?'"));
}

TEST(StrokeTable, RefusesAGlyphPastTheFontsAsciiHeight) {
    auto glyphs = StrokeLatin1Glyphs(BoxFont());
    // A single point at y = -17, one unit above the '(' that sets the font's top, is enough to be
    // refused.
    glyphs[0xC9]->strokes.push_back({{0, kTop - 1}});
    EXPECT_THROW(StrokeFontSource(glyphs, "box.jhf"), std::runtime_error);
    // Starts again from good glyphs, so that the second refusal comes from having 255 entries and
    // not from the stray point.
    glyphs = StrokeLatin1Glyphs(BoxFont());
    glyphs.pop_back();
    EXPECT_THROW(StrokeFontSource(glyphs, "box.jhf"), std::runtime_error);
}

}  // namespace
}  // namespace fontgen
