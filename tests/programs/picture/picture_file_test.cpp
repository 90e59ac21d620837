/*
 * Checks a picture file format by encoding pictures, examining the raw bytes and decoding them
 * again. The good paths start from a generated pattern whose pixels must survive the round trip,
 * either as one block or cut into strips when the picture is tall. The failure paths damage a
 * valid file, or build a header by hand where the encoder would refuse the size, and then look for
 * words in the decoder's message. Byte offsets and sizes are written as literal numbers, so a
 * change of layout fails here even if encoder and decoder still agree with each other.
 */
#include "picture_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "image_block.h"

namespace tavlo::picture {
namespace {

// Every colour number in a pattern that differs along rows and columns, so
// a swapped plane, bit order or row order shows up.
Picture PatternPicture(int width, int height) {
    // Pixels are one byte each, row after row, and stay within 0 to 15. For example x = 5, y = 1
    // gives (35 + 3 + 1) % 16 = 7.
    Picture picture{width, height, {}, kMoneyPalette};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) picture.pixels.push_back(static_cast<uint8_t>((x * 7 + y * 3 + x / 5) % 16));
    }
    return picture;
}

// Reads two bytes low byte first, so 0x2B 0x01 gives 299. The caller must make sure that at + 1 is
// inside the vector, because nothing is checked here.
uint16_t WordAt(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Passes only if decoding throws PictureError and its text contains expectedWords. An exception of
// another type is not caught here and fails the test by itself.
void ExpectDecodeError(const std::vector<uint8_t>& file, const std::string& expectedWords) {
    try {
        DecodePicture(file);
        ADD_FAILURE() << "decoded without error; expected one mentioning '" << expectedWords << "'";
    } catch (const PictureError& error) {
        EXPECT_NE(std::string(error.what()).find(expectedWords), std::string::npos) << error.what();
    }
}

struct SingleBlockCase {
    int width;
    int height;
    size_t blockBytes;
};

void PrintTo(const SingleBlockCase& c, std::ostream* out) { *out << c.width << "x" << c.height; }

// GoogleTest allows only letters, digits and underscores in these names and needs them unique
// within a suite, so a negative size or the same size listed twice would not work.
template <typename Case>
std::string SizeName(const testing::TestParamInfo<Case>& info) {
    return "w" + std::to_string(info.param.width) + "_h" + std::to_string(info.param.height);
}

class PictureFileSingleBlock : public testing::TestWithParam<SingleBlockCase> {};

TEST_P(PictureFileSingleBlock, RoundTripsAsOneBlockOfImageSizeBytes) {
    const auto [width, height, blockBytes] = GetParam();
    const Picture picture = PatternPicture(width, height);
    const std::vector<uint8_t> file = EncodePicture(picture);

    // An assertion rather than an expectation, because the lines below index into the file at
    // fixed offsets.
    ASSERT_EQ(file.size(), kPictureHeaderSize + blockBytes);
    // The block starts right after the 27-byte header and stores the last column and last row, not
    // the width and height.
    EXPECT_EQ(WordAt(file, 27), width - 1);
    EXPECT_EQ(WordAt(file, 29), height - 1);
    // The far corner is the pixel most likely to be wrong if the row stride or the bit position
    // within a byte is miscalculated.
    EXPECT_EQ(BlockPixel(&file[27], width, width - 1, height - 1), picture.at(width - 1, height - 1));

    const Picture decoded = DecodePicture(file);
    EXPECT_EQ(decoded.width, width);
    EXPECT_EQ(decoded.height, height);
    EXPECT_EQ(decoded.palette, kMoneyPalette);
    EXPECT_EQ(decoded.pixels, picture.pixels);
}

// A block takes 6 bytes plus four planes of whole-byte rows. 90 columns need 12 bytes a row, so 4
// * 12 * 90 + 6 = 4326. The last two sizes come close to 65,536 bytes from below.
INSTANTIATE_TEST_SUITE_P(Sizes, PictureFileSingleBlock,
                         testing::Values(SingleBlockCase{90, 90, 4326}, SingleBlockCase{310, 140, 21846},
                                         SingleBlockCase{1, 1, 10}, SingleBlockCase{464, 281, 65198},
                                         SingleBlockCase{640, 204, 65286}),
                         SizeName<SingleBlockCase>);

struct StripCase {
    int width;
    int height;
    int stripRows;
    size_t stripBytes;
};

void PrintTo(const StripCase& c, std::ostream* out) { *out << c.width << "x" << c.height; }

class PictureFileStrips : public testing::TestWithParam<StripCase> {};

TEST_P(PictureFileStrips, CutsTallPicturesIntoFivePaddedStrips) {
    const auto [width, height, stripRows, stripBytes] = GetParam();
    const Picture picture = PatternPicture(width, height);
    const std::vector<uint8_t> file = EncodePicture(picture);
    ASSERT_EQ(file.size(), kPictureHeaderSize + kStripCount * stripBytes);

    for (int strip = 0; strip < kStripCount; ++strip) {
        const size_t offset = kPictureHeaderSize + strip * stripBytes;
        const auto block = DecodeBlock(std::span(file).subspan(offset, stripBytes));
        ASSERT_TRUE(block);
        ASSERT_EQ(block->width, width);
        ASSERT_EQ(block->height, stripRows);
        for (int row = 0; row < stripRows; ++row) {
            // Strips follow each other without overlap, so row 3 of strip 2 in the 57-row case is
            // picture row 117.
            const int pictureRow = strip * stripRows + row;
            for (int x = 0; x < width; ++x) {
                // Five strips hold more rows than the picture, and the surplus at the end of the
                // last one must be colour 0. With 282 rows, 5 * 57 = 285, so three rows are
                // padding.
                const uint8_t expected = pictureRow < height ? picture.at(x, pictureRow) : 0;
                ASSERT_EQ(block->pixels[static_cast<size_t>(row) * width + x], expected)
                    << "strip " << strip << " row " << row << " column " << x;
            }
        }
    }
    EXPECT_EQ(DecodePicture(file).pixels, picture.pixels);
}

// Strip rows here equal height / 5 + 1 in whole numbers, even when the height divides evenly: 285
// gives 58 and 480 gives 97, not 57 and 96.
INSTANTIATE_TEST_SUITE_P(Sizes, PictureFileStrips,
                         testing::Values(StripCase{100, 282, 57, 4 * 13 * 57 + 6}, StripCase{640, 480, 97, 31046},
                                         StripCase{9, 285, 58, 4 * 2 * 58 + 6}),
                         SizeName<StripCase>);

TEST(PictureFileHeader, HoldsPaletteSizeAndDataOffsetLittleEndian) {
    Picture picture = PatternPicture(300, 2);
    picture.palette.count = 5;
    picture.palette.colors = {0, -1, 63, 20, -128, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // Four different bytes in the offset expose any swap of bytes or words. The gap before the
    // data is really written, so this file is over 16 million bytes long.
    const std::vector<uint8_t> file = EncodePicture(picture, 0x01020304);

    EXPECT_EQ(file[0], 0);
    EXPECT_EQ(file[1], 0);
    EXPECT_EQ(file[2], 5);
    // Colours are signed bytes starting at offset 3, so -1 is stored as 0xFF and -128 as 0x80.
    EXPECT_EQ(file[3 + 1], 0xFF);
    EXPECT_EQ(file[3 + 4], 0x80);
    EXPECT_EQ(file[3 + 15], 11);
    EXPECT_EQ(WordAt(file, 19), 299);
    EXPECT_EQ(WordAt(file, 21), 1);
    EXPECT_EQ(WordAt(file, 23), 0x0304);
    EXPECT_EQ(WordAt(file, 25), 0x0102);
    EXPECT_EQ(DecodeHeader(file).palette, picture.palette);
}

TEST(PictureFileHeader, DataPlacedAtALaterOffsetIsFoundThere) {
    const Picture picture = PatternPicture(20, 300);
    const std::vector<uint8_t> file = EncodePicture(picture, 40);
    // Moving the data from offset 27 to 40 adds exactly 13 bytes of gap.
    ASSERT_EQ(file.size(), EncodePicture(picture).size() + 13);
    EXPECT_EQ(WordAt(file, 40), 19);
    EXPECT_EQ(DecodePicture(file).pixels, picture.pixels);
}

TEST(PictureFileHeader, EncoderRefusesADataOffsetInsideTheHeader) {
    EXPECT_THROW(EncodePicture(PatternPicture(4, 4), 26), PictureError);
}

struct FitCase {
    int width;
    int height;
    bool fits;
};

void PrintTo(const FitCase& c, std::ostream* out) { *out << c.width << "x" << c.height; }

class PictureFileFits : public testing::TestWithParam<FitCase> {};

TEST_P(PictureFileFits, MatchesWhatTheEncoderAccepts) {
    const auto [width, height, fits] = GetParam();
    EXPECT_EQ(FitsInFile(width, height), fits);
    // The pixel count always matches width times height, so a refusal must come from the size
    // itself.
    const std::vector<uint8_t> pixels(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0), 3);
    if (fits) {
        EXPECT_NO_THROW(EncodeImageData(width, height, pixels));
    } else {
        EXPECT_THROW(EncodeImageData(width, height, pixels), PictureError);
    }
}

// 464 columns take 58 bytes a row and 465 take 59, which lifts 281 rows from 65,198 to 66,322
// bytes, too many for one block. 640x281 is refused while the taller 640x282 fits, because cutting
// into strips starts at 282 rows.
INSTANTIATE_TEST_SUITE_P(Sizes, PictureFileFits,
                         testing::Values(FitCase{464, 281, true}, FitCase{465, 281, false}, FitCase{640, 204, true},
                                         FitCase{640, 205, false}, FitCase{640, 281, false}, FitCase{640, 282, true},
                                         FitCase{640, 480, true}, FitCase{641, 300, false}, FitCase{640, 481, false},
                                         FitCase{0, 10, false}, FitCase{10, 0, false}),
                         SizeName<FitCase>);

TEST(PictureFileEncode, RefusesPixelsThatAreNotWidthByHeight) {
    const std::vector<uint8_t> pixels(15, 1);
    EXPECT_THROW(EncodeImageData(4, 4, pixels), PictureError);
}

TEST(PictureFileDecode, ReportsAFileShorterThanTheHeader) {
    std::vector<uint8_t> file = EncodePicture(PatternPicture(8, 8));
    file.resize(26);
    ExpectDecodeError(file, "shorter than the 27-byte header");
}

TEST(PictureFileDecode, ReportsATruncatedBlock) {
    std::vector<uint8_t> file = EncodePicture(PatternPicture(90, 90));
    file.pop_back();
    ExpectDecodeError(file, "needs 4326 bytes");
}

TEST(PictureFileDecode, ReportsATruncatedLastStrip) {
    std::vector<uint8_t> file = EncodePicture(PatternPicture(640, 480));
    file.pop_back();
    // Messages count strips from 1, so this is the last of the five.
    ExpectDecodeError(file, "strip 5 needs 31046 bytes");
}

TEST(PictureFileDecode, ReportsADataOffsetPastTheEnd) {
    std::vector<uint8_t> file = EncodePicture(PatternPicture(8, 8));
    // Changes the low byte of the data offset from 27 to 255, while the whole 8x8 file is only 65
    // bytes.
    file[23] = 0xFF;
    ExpectDecodeError(file, "at offset 255");
}

TEST(PictureFileDecode, ReportsBlockWordsThatDisagreeWithTheHeader) {
    std::vector<uint8_t> file = EncodePicture(PatternPicture(90, 90));
    file[27] = 88;  // the block now claims 89 columns
    ExpectDecodeError(file, "89x90 but the header needs 90x90");
}

TEST(PictureFileDecode, ReportsStripWordsThatDisagreeWithTheHeader) {
    const Picture picture = PatternPicture(100, 282);
    std::vector<uint8_t> file = EncodePicture(picture);
    // Skips the header and two strips; the row word lies 2 bytes into the block, after the column
    // word.
    const size_t thirdStrip = kPictureHeaderSize + 2 * StripLayoutFor(100, 282).blockBytes;
    file[thirdStrip + 2] = 55;  // 56 rows instead of 57
    ExpectDecodeError(file, "strip 3 is 100x56 but the header needs 100x57");
}

TEST(PictureFileDecode, ReportsASingleBlockOf65536BytesOrMore) {
    PictureHeader header;
    // 640x205 would need 4 * 80 * 205 + 6 = 65,606 bytes. The encoder refuses that size, so the
    // header is built directly, and the file is made long enough that truncation cannot be the
    // reported cause.
    header.lastColumn = 639;
    header.lastRow = 204;
    const auto headerBytes = EncodePictureHeader(header);
    std::vector<uint8_t> file(headerBytes.begin(), headerBytes.end());
    file.resize(kPictureHeaderSize + 70000, 0);
    ExpectDecodeError(file, "65,536 or more");
}

TEST(PictureFileDecode, ReportsSizesOutsideTheScreen) {
    // The header holds last indexes, so -1 means a size of 0, while 640 and 480 mean 641 columns
    // and 481 rows, each one step outside the limits.
    for (auto [lastColumn, lastRow] : {std::pair{-1, 10}, std::pair{10, -1}, std::pair{640, 10}, std::pair{10, 480}}) {
        PictureHeader header;
        header.lastColumn = static_cast<int16_t>(lastColumn);
        header.lastRow = static_cast<int16_t>(lastRow);
        const auto headerBytes = EncodePictureHeader(header);
        std::vector<uint8_t> file(headerBytes.begin(), headerBytes.end());
        file.resize(kPictureHeaderSize + 400000, 0);
        ExpectDecodeError(file, "is outside 1x1 to 640x480");
    }
}

struct PaletteCase {
    const char* name;
    PaletteRecord record;
    EgaPalette shown;
};

void PrintTo(const PaletteCase& c, std::ostream* out) { *out << c.name; }

class PictureFilePalette : public testing::TestWithParam<PaletteCase> {};

TEST_P(PictureFilePalette, SetsOnlyCountedNonNegativeEntries) {
    EXPECT_EQ(ApplyPalette(GetParam().record), GetParam().shown);
}

// The negative values at entries 2 and 14 must leave the default colours there, 2 and 62.
constexpr std::array<int8_t, 16> kSomeValues = {10, 11, -1, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, -5, 25};

// A count of 4 sets entries 0, 1 and 3 and leaves the rest at their defaults. A count of 200 must
// act like 16, as the record has no more colours.
INSTANTIATE_TEST_SUITE_P(Records, PictureFilePalette,
                         testing::Values(PaletteCase{"none", {0, kSomeValues}, kDefaultPalette},
                                         PaletteCase{"first_four",
                                                     {4, kSomeValues},
                                                     {10, 11, 2, 13, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}},
                                         PaletteCase{"more_than_sixteen",
                                                     {200, kSomeValues},
                                                     {10, 11, 2, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 62, 25}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictureFilePalette, MoneyPaletteKeepsTheTextColoursOfTheDefaultPalette) {
    const EgaPalette shown = ApplyPalette(kMoneyPalette);
    for (int entry : {0, 9, 11, 12, 14, 15}) EXPECT_EQ(shown[entry], kDefaultPalette[entry]) << "entry " << entry;
    for (int8_t value : kMoneyPalette.colors) {
        // A negative value would mean "keep the default", so this also shows that the palette
        // gives a colour of its own for each entry, within the 64 EGA colours.
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 63);
    }
}

}  // namespace
}  // namespace tavlo::picture
