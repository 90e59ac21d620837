#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ega.h"
#include "fonts/text.h"
#include "frame.h"
#include "screen.h"

namespace tavlo {
namespace {

std::string ComposeWayName(ComposeWay way) {
    switch (way) {
        case ComposeWay::PerPixel:
            return "PerPixel";
        case ComposeWay::Table:
            return "Table";
        case ComposeWay::Sse2:
            return "Sse2";
        case ComposeWay::Ssse3:
            return "Ssse3";
    }
    return "Unknown";
}

// A screen with every colour at every column position, through a palette
// that is not the default one.
Screen MixedScreen(Screen::Mode mode) {
    Screen screen;
    if (mode == Screen::Mode::Text) {
        screen.enterTextMode();
    } else {
        screen.enterGraphicsMode();
    }
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) screen.setPixel(x, y, static_cast<uint8_t>((x * 7 + y * 3) % 16));
    }
    for (int entry = 0; entry < kPaletteSize; ++entry)
        screen.setPaletteEntry(entry, static_cast<uint8_t>(entry * 4 + 1));
    return screen;
}

// The colour one screen pixel should have, read the plain way.
uint32_t Expected(const View& view, int x, int y, PixelFormat format) {
    const Screen& screen = view.screen;
    uint8_t color = screen.pixel(x, y);
    if (view.cursor && y / kConsoleCellHeight == view.cursor->row && y % kConsoleCellHeight >= kConsoleCellHeight - 2 &&
        x / kConsoleCellWidth == view.cursor->column) {
        color = screen.mode() == Screen::Mode::Text ? 7 : 15;
    }
    const uint32_t rgb = EgaToRgb(screen.palette()[color]);
    if (format == PixelFormat::Xrgb) return rgb;
    const uint8_t bytes[4] = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                              static_cast<uint8_t>(rgb), 0xFF};
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Every scale and format, into a frame wider than the scaled screen (the
// pitch) and for a band of rows only: each pixel as the palette and the
// cursor make it, and nothing outside the band or past the row's end written.
// ComposeRows itself, and then each way of composing on its own, whichever
// one ComposeRows would choose here: a processor that has SSSE3 never takes
// the SSE2 way, yet others do.
class ComposeWays : public ::testing::TestWithParam<std::optional<ComposeWay>> {};

TEST_P(ComposeWays, ScalesEveryPixelThroughThePaletteIntoTheRowsAsked) {
    const std::optional<ComposeWay> way = GetParam();
    if (way && !CanComposeBy(*way)) GTEST_SKIP() << "this build or processor cannot compose this way";
    struct Case {
        Screen::Mode mode;
        std::optional<Cell> cursor;
        PixelFormat format;
        int scale, firstRow, lastRow;
    };
    const Case cases[] = {
        {Screen::Mode::Graphics, std::nullopt, PixelFormat::Xrgb, 1, 0, 480},
        {Screen::Mode::Graphics, Cell{3, 2}, PixelFormat::Rgba, 1, 30, 50},
        {Screen::Mode::Graphics, Cell{79, 29}, PixelFormat::Xrgb, 2, 460, 480},
        {Screen::Mode::Text, Cell{0, 24}, PixelFormat::Xrgb, 2, 0, 400},
        {Screen::Mode::Graphics, Cell{10, 0}, PixelFormat::Rgba, 3, 5, 20},
    };
    constexpr uint32_t kUntouched = 0x12345678;
    constexpr size_t kMargin = 5;
    for (const Case& c : cases) {
        const Screen screen = MixedScreen(c.mode);
        const View view{screen, c.cursor};
        const size_t pitch = static_cast<size_t>(screen.width()) * c.scale + kMargin;
        std::vector<uint32_t> frame(pitch * screen.height() * c.scale, kUntouched);
        if (way) {
            ComposeRowsBy(*way, view, c.format, c.scale, c.firstRow, c.lastRow, frame.data(), pitch);
        } else {
            ComposeRows(view, c.format, c.scale, c.firstRow, c.lastRow, frame.data(), pitch);
        }
        for (int y = 0; y < screen.height() * c.scale; ++y) {
            const bool inBand = y / c.scale >= c.firstRow && y / c.scale < c.lastRow;
            for (size_t x = 0; x < pitch; ++x) {
                const bool onScreen = inBand && x < static_cast<size_t>(screen.width()) * c.scale;
                const uint32_t expected =
                    onScreen ? Expected(view, static_cast<int>(x) / c.scale, y / c.scale, c.format) : kUntouched;
                ASSERT_EQ(frame[static_cast<size_t>(y) * pitch + x], expected)
                    << "scale " << c.scale << ", pixel " << x << ", row " << y;
            }
        }
    }
}

std::string WayName(const ::testing::TestParamInfo<std::optional<ComposeWay>>& info) {
    return info.param ? ComposeWayName(*info.param) : "Fastest";
}

INSTANTIATE_TEST_SUITE_P(Each, ComposeWays,
                         ::testing::Values(std::nullopt, std::optional(ComposeWay::PerPixel),
                                           std::optional(ComposeWay::Table), std::optional(ComposeWay::Sse2),
                                           std::optional(ComposeWay::Ssse3)),
                         WayName);

// The rows a new view changes: from the first row that differs to the last.
TEST(ShownView, GivesTheRowsFromTheFirstChangeToTheLast) {
    Screen screen = MixedScreen(Screen::Mode::Graphics);
    ShownView shown;
    const auto update = [&](std::optional<Cell> cursor) {
        const RowRange rows = shown.update(View{screen, cursor});
        return std::pair{rows.first, rows.last};
    };
    EXPECT_EQ(update(std::nullopt), std::pair(0, 480));  // the first view: all of it
    EXPECT_EQ(update(std::nullopt), std::pair(0, 0));    // nothing changed
    screen.setPixel(639, 100, 0);
    screen.setPixel(0, 115, 0);
    EXPECT_EQ(update(std::nullopt), std::pair(100, 116));
    EXPECT_EQ(update(Cell{4, 3}), std::pair(48, 64));    // a cursor shown: its cell's rows
    EXPECT_EQ(update(Cell{4, 5}), std::pair(48, 96));    // moved: the rows it left and the new ones
    EXPECT_EQ(update(std::nullopt), std::pair(80, 96));  // hidden
    screen.setPaletteEntry(3, 9);
    EXPECT_EQ(update(std::nullopt), std::pair(0, 480));  // a palette change: all of it
    screen.enterTextMode();
    EXPECT_EQ(update(Cell{1, 1}), std::pair(0, 400));  // another mode: all of it
    // What was given last can be shown again, as it was.
    screen.setPixel(5, 5, 3);
    ASSERT_TRUE(shown.last());
    EXPECT_EQ(shown.last()->screen.pixel(5, 5), 0);
    EXPECT_EQ(shown.last()->cursor, (Cell{1, 1}));
    shown.forget();
    EXPECT_FALSE(shown.last());
    EXPECT_EQ(update(Cell{1, 1}), std::pair(0, 400));
}

}  // namespace

void PrintTo(ComposeWay way, std::ostream* out) { *out << ComposeWayName(way); }

}  // namespace tavlo
