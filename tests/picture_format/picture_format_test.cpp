#include "picture_format.h"

#include <gtest/gtest.h>

#include <string>

namespace tavlo {
namespace {

// Header bytes from the two ignored ones on, with the palette's sixteen
// colours given in full.
struct HeaderCase {
    const char* name;
    PictureHeaderBytes bytes;
    PictureHeader header;
};

// The field bytes are chosen so that a swapped byte order, a field read one
// byte off, or a sign taken from the wrong type each gives another header.
const HeaderCase kHeaderCases[] = {
    {"full screen at a far offset",
     {0,  0,  16, 0,  1,  2,    3,    4,    5,    20,   7,    56,   57,  58,
      59, 60, 61, 62, 63, 0x7F, 0x02, 0xDF, 0x01, 0x1B, 0x00, 0x01, 0x80},
     {{16, {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}}, 639, 479, 0x8001001B}},
    {"entries left alone and a count above sixteen",
     {0, 0, 200, 0xFF, 0x80, 0x7F, 0x24, 0,    0,    0,    0,    0,    0,   0,
      0, 0, 0,   0,    0xFE, 0x59, 0x00, 0x18, 0x01, 0x40, 0x00, 0x00, 0x00},
     {{200, {-1, -128, 127, 36, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -2}}, 89, 280, 64}},
    {"negative sizes",
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xFF},
     {{0, {}}, -1, -32768, 0xFFFFFFFF}},
};

std::string Describe(const PictureHeader& header) {
    std::string text = "count " + std::to_string(header.palette.count) + ", colours";
    for (const int8_t color : header.palette.colors) text += " " + std::to_string(color);
    return text + ", lastColumn " + std::to_string(header.lastColumn) + ", lastRow " + std::to_string(header.lastRow) +
           ", dataOffset " + std::to_string(header.dataOffset);
}

TEST(PictureHeader, DecodesEachFieldFromItsBytes) {
    for (const HeaderCase& c : kHeaderCases) {
        const PictureHeader decoded = DecodePictureHeader(c.bytes);
        EXPECT_EQ(Describe(decoded), Describe(c.header)) << c.name;
        EXPECT_EQ(decoded.palette, c.header.palette) << c.name;
    }
}

TEST(PictureHeader, EncodesEachFieldIntoItsBytes) {
    for (const HeaderCase& c : kHeaderCases) EXPECT_EQ(EncodePictureHeader(c.header), c.bytes) << c.name;
}

TEST(PictureHeader, IgnoresTheFirstTwoBytes) {
    PictureHeaderBytes bytes = kHeaderCases[0].bytes;
    bytes[0] = 0xAB;
    bytes[1] = 0xCD;
    EXPECT_EQ(Describe(DecodePictureHeader(bytes)), Describe(kHeaderCases[0].header));
    EXPECT_EQ(EncodePictureHeader(DecodePictureHeader(bytes)), kHeaderCases[0].bytes);
}

}  // namespace
}  // namespace tavlo
