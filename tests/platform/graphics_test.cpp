#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "ega.h"
#include "image_block.h"
#include "platform.h"
#include "scripted_backend.h"

namespace tavlo {
namespace {

using testing::MachineFixture;

std::vector<uint8_t> SolidBlock(int width, int height, uint8_t color) {
    return EncodeBlock(width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, color));
}

TEST(ImageSize, FollowsTheBlockFormulaAndCapsAtTheSixteenBitLimit) {
    struct Case {
        int left, top, right, bottom;
        uint16_t expected;
    };
    const Case cases[] = {
        {0, 0, 89, 89, 4326},      // 90 x 90
        {0, 0, 309, 139, 21846},   // 310 x 140
        {0, 0, 639, 96, 31046},    // a full-width strip of 97 rows
        {89, 89, 0, 0, 4326},      // corners in either order
        {0, 0, 0, 0, 10},          // one pixel: one byte per plane
        {0, 0, 463, 280, 65198},   // the widest block of 281 rows
        {0, 0, 471, 280, 0xFFFF},  // one byte more per plane row: too large
        {0, 0, 639, 479, 0xFFFF},  // the whole screen
    };
    for (const Case& c : cases) {
        EXPECT_EQ(imagesize(c.left, c.top, c.right, c.bottom), c.expected) << c.right << " x " << c.bottom;
    }
}

TEST(ImageBlock, EncodesPlanesWithTheLeftmostPixelInBitSeven) {
    const std::vector<uint8_t> pixels = {1, 2, 4, 8, 15, 0, 0, 0, 9};
    const auto block = EncodeBlock(9, 1, pixels);
    ASSERT_EQ(block.size(), imagesize(0, 0, 8, 0));
    EXPECT_EQ(block[0], 8);  // width - 1
    EXPECT_EQ(block[2], 0);  // height - 1
    // Plane 0 of the row: pixels 0, 4 and 8 have bit 0 set.
    EXPECT_EQ(block[4], 0b10001000);
    EXPECT_EQ(block[5], 0b10000000);
    // Plane 3: pixels 3, 4 and 8.
    EXPECT_EQ(block[10], 0b00011000);
    EXPECT_EQ(block[11], 0b10000000);
    const auto decoded = DecodeBlock(block);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels, pixels);
}

// Colour numbers that put every colour at every bit of a plane byte.
std::vector<uint8_t> MixedPixels(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    uint32_t state = 12345U + static_cast<uint32_t>(width);
    for (uint8_t& pixel : pixels) {
        state = state * 1103515245U + 12345U;
        pixel = static_cast<uint8_t>((state >> 16) & 0x0F);
    }
    return pixels;
}

std::string UnpackWayName(UnpackWay way) {
    switch (way) {
        case UnpackWay::Table:
            return "Table";
        case UnpackWay::Sse2:
            return "Sse2";
        case UnpackWay::Avx2:
            return "Avx2";
    }
    return "Unknown";
}

// DecodeBlockRows, and then each way of unpacking on its own, whichever one
// DecodeBlockRows would choose here, on blocks whose widths end a plane byte
// early or late and fall on either side of the 128 and 256 pixels taken
// together, each block cut to the fewest bytes it may have (no padding after
// the last row), against the colour read pixel by pixel; the bytes either
// side of each row must stay as they were.
class UnpackWays : public ::testing::TestWithParam<std::optional<UnpackWay>> {};

TEST_P(UnpackWays, RowUnpackingMatchesThePixelByPixelReading) {
    const std::optional<UnpackWay> way = GetParam();
    if (way && !CanUnpackBy(*way)) GTEST_SKIP() << "this build or processor cannot unpack this way";
    const auto decode = [&](std::span<const uint8_t> block, int width, int rows, uint8_t* out, size_t stride) {
        if (way) {
            DecodeBlockRowsBy(*way, block, width, rows, out, stride);
        } else {
            DecodeBlockRows(block, width, rows, out, stride);
        }
    };
    const int widths[] = {1,   3,   7,   8,   9,   15,  16,  17,  63,  64,  65,  120, 127,
                          128, 129, 135, 136, 255, 256, 257, 383, 511, 512, 513, 639, 640};
    constexpr size_t kGuard = 24;
    constexpr uint8_t kUntouched = 0xEE;
    for (const int width : widths) {
        for (const int height : {1, 3}) {
            auto block = EncodeBlock(width, height, MixedPixels(width, height));
            block.resize(BlockLength(width, height) - 2);
            const size_t stride = static_cast<size_t>(width) + 2 * kGuard;
            std::vector<uint8_t> out(stride * height, kUntouched);
            decode(block, width, height, out.data() + kGuard, stride);
            for (int y = 0; y < height; ++y) {
                const uint8_t* row = out.data() + static_cast<size_t>(y) * stride;
                for (size_t i = 0; i < kGuard; ++i) {
                    ASSERT_EQ(row[i], kUntouched) << "width " << width << ", before row " << y;
                    ASSERT_EQ(row[kGuard + width + i], kUntouched) << "width " << width << ", after row " << y;
                }
                for (int x = 0; x < width; ++x) {
                    ASSERT_EQ(row[kGuard + x], BlockPixel(block.data(), width, x, y))
                        << "width " << width << ", pixel " << x << ", row " << y;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Each, UnpackWays,
                         ::testing::Values(std::nullopt, std::optional(UnpackWay::Table),
                                           std::optional(UnpackWay::Sse2), std::optional(UnpackWay::Avx2)),
                         [](const ::testing::TestParamInfo<std::optional<UnpackWay>>& info) {
                             return info.param ? UnpackWayName(*info.param) : std::string("Fastest");
                         });

// Blocks put at the right edge, at the bottom (rows cut off) and at odd
// columns: the screen under each is the block's own, the rest untouched.
TEST(PutImage, PutsEveryPixelOfBlocksAtTheEdgesWhereTheyBelong) {
    struct Case {
        int x, y, width, height;
    };
    const Case cases[] = {
        {0, 0, 640, 2}, {1, 5, 639, 3}, {512, 0, 128, 4}, {511, 7, 129, 2}, {637, 1, 3, 3}, {5, 477, 200, 6},
    };
    for (const Case& c : cases) {
        MachineFixture fixture;
        Screen& screen = fixture.machine.screen();
        screen.fillRect(0, 0, screen.width(), screen.height(), 6);
        const auto block = EncodeBlock(c.width, c.height, MixedPixels(c.width, c.height));
        putimage(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), block, COPY_PUT);
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x) {
                const bool inside = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
                const uint8_t expected = inside ? BlockPixel(block.data(), c.width, x - c.x, y - c.y) : 6;
                ASSERT_EQ(screen.pixel(x, y), expected)
                    << "block at " << c.x << ", " << c.y << ": pixel " << x << ", " << y;
            }
        }
    }
}

struct PutCase {
    int x, y, width, height;
    bool drawn;
};

class PutImage : public ::testing::TestWithParam<PutCase> {};

TEST_P(PutImage, RefusesBlocksLeftOfAboveOrPastTheRightEdge) {
    const PutCase c = GetParam();
    MachineFixture fixture;
    const auto block = SolidBlock(c.width, c.height, 5);
    putimage(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), block, COPY_PUT);
    const Screen& screen = fixture.machine.screen();
    int painted = 0;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) painted += screen.pixel(x, y) == 5;
    }
    const int visibleRows = c.drawn ? std::max(0, std::min(c.height, kScreenHeight - c.y)) : 0;
    EXPECT_EQ(painted, c.width * visibleRows);
    ASSERT_EQ(fixture.backend.calls("putimage").size(), 1U);
    EXPECT_NE(fixture.backend.calls("putimage")[0].find(c.drawn ? "\"drawn\":true" : "\"drawn\":false"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, PutImage,
                         ::testing::Values(PutCase{0, 0, 90, 90, true},       // top-left corner
                                           PutCase{550, 10, 90, 20, true},    // right edge at 639 exactly
                                           PutCase{551, 10, 90, 20, false},   // right edge at 640
                                           PutCase{-1, 10, 20, 20, false},    // left of the screen
                                           PutCase{10, -1, 20, 20, false},    // above the screen
                                           PutCase{10, 470, 20, 20, true},    // rows past 479 cut off
                                           PutCase{10, 480, 20, 20, true}));  // nothing left to show

TEST(PutImage, ReplacesEveryPixelUnderTheBlockWithItsOwn) {
    MachineFixture fixture;
    fixture.machine.screen().fillRect(0, 0, 40, 40, 9);
    std::vector<uint8_t> pixels(16 * 16, 0);
    pixels[17] = 3;
    putimage(8, 8, EncodeBlock(16, 16, pixels), COPY_PUT);
    const Screen& screen = fixture.machine.screen();
    EXPECT_EQ(screen.pixel(8, 8), 0);  // black in the block covers the old colour
    EXPECT_EQ(screen.pixel(9, 9), 3);
    EXPECT_EQ(screen.pixel(24, 24), 9);  // just outside: untouched
    EXPECT_EQ(screen.pixel(7, 8), 9);
}

TEST(PutImage, RefusesABlockShorterThanItsWordsSay) {
    MachineFixture fixture;
    auto block = SolidBlock(16, 16, 5);
    block.resize(block.size() - 10);
    putimage(0, 0, block, COPY_PUT);
    EXPECT_EQ(fixture.machine.screen().pixel(0, 0), 0);
    EXPECT_NE(fixture.backend.calls("putimage")[0].find("\"drawn\":false"), std::string::npos);
}

PaletteRecord Record(uint8_t count, std::initializer_list<int> colors) {
    PaletteRecord record;
    record.count = count;
    int entry = 0;
    for (const int color : colors) record.colors[entry++] = static_cast<int8_t>(color);
    return record;
}

TEST(SetAllPalette, SetsTheCountedEntriesAndSkipsNegativeOnes) {
    struct Case {
        uint8_t count;
        EgaPalette expected;
    };
    const auto record = [](uint8_t count) {
        // 0 is a colour like any other (black), unlike a negative value.
        return Record(count, {10, -1, 0, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, -5, 24, 0});
    };
    const Case cases[] = {
        {0, kDefaultPalette},
        {3, {10, 1, 0, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}},
        {16, {10, 1, 0, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 61, 24, 0}},
        {20, {10, 1, 0, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 61, 24, 0}},
    };
    for (const Case& c : cases) {
        MachineFixture fixture;
        setallpalette(record(c.count));
        EXPECT_EQ(fixture.machine.screen().palette(), c.expected) << "count " << int(c.count);
    }
}

TEST(SetAllPalette, RecoloursWhatIsAlreadyOnTheScreen) {
    MachineFixture fixture;
    putimage(0, 0, SolidBlock(8, 8, 4), COPY_PUT);
    const Screen& screen = fixture.machine.screen();
    const auto shown = [&](int x, int y) { return EgaToRgb(screen.palette()[screen.pixel(x, y)]); };
    EXPECT_EQ(shown(0, 0), 0xAA0000U);  // entry 4 is red by default
    setallpalette(Record(5, {-1, -1, -1, -1, 63}));
    EXPECT_EQ(shown(0, 0), 0xFFFFFFU);
    EXPECT_EQ(shown(8, 0), 0x000000U);  // entry 0 kept
}

TEST(EgaColours, MapRgbBitsToStrongAndWeakChannels) {
    EXPECT_EQ(EgaToRgb(0), 0x000000U);
    EXPECT_EQ(EgaToRgb(1), 0x0000AAU);
    EXPECT_EQ(EgaToRgb(20), 0xAA5500U);  // brown
    EXPECT_EQ(EgaToRgb(56), 0x555555U);
    EXPECT_EQ(EgaToRgb(57), 0x5555FFU);
    EXPECT_EQ(EgaToRgb(63), 0xFFFFFFU);
}

TEST(OutTextXY, ChangesOnlyPixelsToTheTextColourAndTracesTheStyleInForce) {
    MachineFixture fixture;
    Screen& screen = fixture.machine.screen();
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) screen.setPixel(x, y, static_cast<uint8_t>((x + y) % 3));
    }
    const Screen before = screen;
    setcolor(14);
    settextstyle(2, 0, 6);
    outtextxy(100, 100, "HOW MANY");
    int changed = 0;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            if (screen.pixel(x, y) == before.pixel(x, y)) continue;
            ++changed;
            EXPECT_EQ(screen.pixel(x, y), 14);
        }
    }
    EXPECT_GT(changed, 20);
    EXPECT_EQ(fixture.backend.calls("outtextxy").back(),
              R"({"op":"outtextxy","x":100,"y":100,"text":"HOW MANY","color":14,"font":2,"size":6})");
}

TEST(TextHeight, IsEightTimesTheSizeForTheBitmapFont) {
    MachineFixture fixture;
    settextstyle(0, 0, 6);
    EXPECT_EQ(textheight("H"), 48);
    settextstyle(0, 0, 2);
    EXPECT_EQ(textheight("H"), 16);
}

TEST(Random, IsTheLinearCongruentialGeneratorOnBitsSixteenToThirty) {
    MachineFixture fixture;
    srand(1);
    // 1 x 22695477 + 1 = 22695478, whose bits 16 to 30 are 346.
    EXPECT_EQ(rand(), 346);
    uint32_t state = 22695478U;
    for (int i = 0; i < 1000; ++i) {
        state = state * 22695477U + 1U;
        ASSERT_EQ(rand(), static_cast<int16_t>((state >> 16) & 0x7FFF));
    }
    srand(1);
    EXPECT_EQ(rand(), 346);  // seeding again starts the sequence again
}

TEST(CloseGraph, TurnsTheDisplayIntoTheTextScreen) {
    MachineFixture fixture;
    closegraph();
    EXPECT_EQ(fixture.machine.screen().mode(), Screen::Mode::Text);
    EXPECT_EQ(fixture.machine.screen().width(), 640);
    EXPECT_EQ(fixture.machine.screen().height(), 400);
    putimage(0, 0, SolidBlock(8, 8, 4), COPY_PUT);
    EXPECT_EQ(fixture.machine.screen().pixel(0, 0), 0);  // no graphics on the text screen
}

}  // namespace

void PrintTo(UnpackWay way, std::ostream* out) { *out << UnpackWayName(way); }

}  // namespace tavlo

namespace tavlo {
namespace {

TEST(Screen, FillRectCutsRectanglesPartlyOrWhollyOffTheScreen) {
    Screen screen;
    screen.enterGraphicsMode();
    screen.fillRect(630, 470, 20, 20, 3);  // partly off at the bottom right
    screen.fillRect(700, 10, 20, 20, 4);   // wholly off on the right
    screen.fillRect(10, 500, 20, 20, 4);   // wholly below
    screen.fillRect(-30, -30, 20, 20, 4);  // wholly above and left
    int painted = 0;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            if (screen.pixel(x, y) == 0) continue;
            ++painted;
            EXPECT_EQ(screen.pixel(x, y), 3);
        }
    }
    EXPECT_EQ(painted, 10 * 10);
}

}  // namespace
}  // namespace tavlo
