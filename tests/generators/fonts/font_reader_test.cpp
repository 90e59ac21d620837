// The font readers on small hand-made inputs, apart from the real font files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "gzip_file.h"
#include "jhf.h"
#include "psf1.h"
#include "temp_folder.h"

namespace fontgen {
namespace {

constexpr uint8_t kModeHasTable = 0x02;
constexpr uint16_t kSequence = 0xFFFE;
constexpr uint16_t kEnd = 0xFFFF;

// A 256-glyph PSF1 font with 2-byte glyphs: glyph g's rows are {g, 0xFF - g}.
// `table` gives the Unicode table entries (without their 0xFFFF) of the
// glyphs that have any; the others get empty entries.
std::vector<uint8_t> MakePsf1(uint8_t mode, const std::map<int, std::vector<uint16_t>>& table) {
    std::vector<uint8_t> bytes = {0x36, 0x04, mode, 2};
    for (int glyph = 0; glyph < 256; ++glyph) {
        bytes.push_back(static_cast<uint8_t>(glyph));
        bytes.push_back(static_cast<uint8_t>(0xFF - glyph));
    }
    if (!(mode & kModeHasTable)) return bytes;
    auto put16 = [&bytes](uint16_t value) {
        bytes.push_back(static_cast<uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    };
    for (int glyph = 0; glyph < 256; ++glyph) {
        if (const auto entry = table.find(glyph); entry != table.end())
            for (const uint16_t value : entry->second) put16(value);
        put16(kEnd);
    }
    return bytes;
}

std::vector<uint8_t> Rows(int glyph) { return {static_cast<uint8_t>(glyph), static_cast<uint8_t>(0xFF - glyph)}; }

// Glyph 7 is '?'; glyph 1 is 'A' and 'À'; glyph 2 is only a sequence for
// 'A' + combining acute; glyph 3 is 'B' and the sequence 'B' + diaeresis;
// glyph 4 lists 'A' again; glyph 5 claims the control code 0x10; glyph 6 is
// a code point past Latin-1.
const std::map<int, std::vector<uint16_t>> kFixtureTable = {
    {7, {'?'}},  {1, {'A', 0xC0}}, {2, {kSequence, 'A', 0x0301}}, {3, {'B', kSequence, 'B', 0x0308}}, {4, {'A'}},
    {5, {0x10}}, {6, {0x20AC}},
};

TEST(FontReaderPsf1, ReadsGlyphsAndSingleCodePoints) {
    const Psf1Font font = ParsePsf1(MakePsf1(kModeHasTable, kFixtureTable));
    EXPECT_EQ(font.glyphHeight, 2);
    ASSERT_EQ(font.glyphs.size(), 256u);
    EXPECT_EQ(font.glyphs[200], Rows(200));
    ASSERT_EQ(font.codePoints.size(), 256u);
    EXPECT_EQ(font.codePoints[1], (std::vector<char32_t>{U'A', 0xC0}));
    EXPECT_TRUE(font.codePoints[2].empty()) << "a sequence is not a single code point";
    EXPECT_EQ(font.codePoints[3], std::vector<char32_t>{U'B'});
    EXPECT_TRUE(font.codePoints[100].empty());
}

TEST(FontReaderPsf1, MapsLatin1CodesThroughTheUnicodeTable) {
    const auto glyphs = Latin1Glyphs(ParsePsf1(MakePsf1(kModeHasTable, kFixtureTable)));
    ASSERT_EQ(glyphs.size(), 256u);
    const std::vector<uint8_t> blank = {0, 0};
    struct Case {
        int code;
        std::vector<uint8_t> rows;
    };
    const Case cases[] = {
        {'A', Rows(1)},                                   // the first glyph listing a code wins
        {0xC0, Rows(1)},                                  // a glyph may stand for several codes
        {'B', Rows(3)},  {'?', Rows(7)}, {'C', Rows(7)},  // not in the font: '?'
        {0xFF, Rows(7)}, {0x10, blank},                   // control codes stay blank even when the font has them
        {0x00, blank},   {0x1F, blank},
    };
    for (const auto& c : cases) EXPECT_EQ(glyphs[c.code], c.rows) << "code " << c.code;
}

TEST(FontReaderPsf1, Reads512GlyphFonts) {
    std::vector<uint8_t> bytes = {0x36, 0x04, 0x01, 1};
    for (int glyph = 0; glyph < 512; ++glyph) bytes.push_back(static_cast<uint8_t>(glyph / 2));
    const Psf1Font font = ParsePsf1(bytes);
    ASSERT_EQ(font.glyphs.size(), 512u);
    EXPECT_EQ(font.glyphs[511], std::vector<uint8_t>{255});
    EXPECT_TRUE(font.codePoints.empty());
}

TEST(FontReaderPsf1, RejectsMalformedFonts) {
    const auto good = MakePsf1(kModeHasTable, kFixtureTable);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"bad magic", good},
        {"zero glyph size", good},
        {"glyphs cut short", std::vector<uint8_t>(good.begin(), good.begin() + 300)},
        {"table without its last end mark", std::vector<uint8_t>(good.begin(), good.end() - 2)},
        {"bytes after the font", good},
    };
    cases[1].bytes[1] = 0x05;
    cases[2].bytes[3] = 0;
    cases[5].bytes.push_back(0);
    for (const auto& c : cases) EXPECT_THROW(ParsePsf1(c.bytes), std::runtime_error) << c.name;
}

TEST(FontReaderPsf1, Latin1NeedsATableAndAQuestionMark) {
    EXPECT_THROW(Latin1Glyphs(ParsePsf1(MakePsf1(0, {}))), std::runtime_error);
    EXPECT_THROW(Latin1Glyphs(ParsePsf1(MakePsf1(kModeHasTable, {{1, {'A'}}}))), std::runtime_error);
}

class FontReaderGzip : public ::testing::Test {
protected:
    const tavlo::testing::TempFolder folder_;
    const std::string path_ = (folder_ / "font.gz").string();
};

TEST_F(FontReaderGzip, ReadsTheDecompressedBytes) {
    std::vector<uint8_t> contents(40000);
    for (size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<uint8_t>(i * 31 % 251);
    gzFile file = gzopen(path_.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(gzwrite(file, contents.data(), static_cast<unsigned>(contents.size())),
              static_cast<int>(contents.size()));
    ASSERT_EQ(gzclose(file), Z_OK);

    EXPECT_EQ(ReadGzipFile(path_), contents);
}

TEST_F(FontReaderGzip, MissingFileThrows) { EXPECT_THROW(ReadGzipFile(path_ + ".missing"), std::runtime_error); }

// Two glyphs: '"' on one line with a CRLF ending, then 'H' wrapped over
// three lines, one break falling inside a coordinate pair; blank lines
// around them.
constexpr const char* kTwoGlyphs =
    "\n"
    "  501  6JZNFNM RVFVM\r\n"
    "  502  9G]KFK[ RYF\n"
    "Y[ RK\n"
    "PYP\n"
    "\n";

TEST(FontReaderJhf, ReadsBoundsAndStrokes) {
    const auto glyphs = ParseJhf(kTwoGlyphs);
    ASSERT_EQ(glyphs.size(), 2u);

    EXPECT_EQ(glyphs[0].left, -8);
    EXPECT_EQ(glyphs[0].right, 8);
    using Stroke = std::vector<StrokePoint>;
    EXPECT_EQ(glyphs[0].strokes, (std::vector<Stroke>{{{-4, -12}, {-4, -5}}, {{4, -12}, {4, -5}}}));

    EXPECT_EQ(glyphs[1].left, -11);
    EXPECT_EQ(glyphs[1].right, 11);
    EXPECT_EQ(glyphs[1].strokes, (std::vector<Stroke>{{{-7, -12}, {-7, 9}}, {{7, -12}, {7, 9}}, {{-7, -2}, {7, -2}}}));
}

TEST(FontReaderJhf, ReadsABlankGlyph) {
    const auto glyphs = ParseJhf("12345  1JZ\n");
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].right - glyphs[0].left, 16);
    EXPECT_TRUE(glyphs[0].strokes.empty());
}

TEST(FontReaderJhf, RejectsMalformedGlyphs) {
    const char* const cases[] = {
        "  501  6JZNFNM RVF\n",    // file ends before the pair count is reached
        "  501  3JZNFNM RVFVM\n",  // more pairs than the count
        "  501  xJZNFNM\n",        // count is not a number
        "  5x1  2JZNF\n",          // glyph number is not a number
        "  501  0JZ\n",            // no bounds pair
        "  501  3JZNF QNM\n",      // a pair starting with a space that is not " R"
        "  501  2JZ\tF\n",         // control character as a coordinate
        "  501",                   // cut inside the header
    };
    for (const char* text : cases) EXPECT_THROW(ParseJhf(text), std::runtime_error) << text;
}

}  // namespace
}  // namespace fontgen
