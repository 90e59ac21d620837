/*
 * Runs the console's output and its keyboard entry against scripted keys. A MachineFixture takes
 * the bytes to be typed; free functions such as gotoxy, printf and readline then act without being
 * handed a machine, so the fixture has to exist before they are called. Results come back through
 * the fixture's screen pixels, its console cursor and the calls and cursors its backend recorded.
 * The NumberText tests call the number scanner directly and need no fixture. Positions given to
 * gotoxy count from 1, while cells read back count from 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "fonts/text.h"
#include "number_text.h"
#include "platform.h"
#include "scripted_backend.h"

namespace tavlo {
namespace {

using testing::MachineFixture;

// Whether the 8 x 16 console cell shows anything but black.
bool CellHasInk(const Screen& screen, int column, int row) {
    for (int y = 0; y < kConsoleCellHeight; ++y) {
        for (int x = 0; x < kConsoleCellWidth; ++x) {
            // Cell (48, 28), for instance, covers x 384 to 391 and y 448 to 463.
            if (screen.pixel(column * kConsoleCellWidth + x, row * kConsoleCellHeight + y) != 0) return true;
        }
    }
    return false;
}

TEST(ConsoleOutput, ALineEndStartsTheNextRowAndATabGoesToTheNextStopOfEight) {
    struct Case {
        int column;  // where the cursor starts, counted from 1
        int row;
        const char* text;
        Cell expected;  // counted from 0
    };
    // In {3, 6, "x\ty"} the cursor starts at column 2 counted from 0, x moves it to 3, the tab to
    // 8 and y to 9. A tab typed on a stop still moves: from column 8 it goes to 16.
    const Case cases[] = {
        {1, 1, "\n", {0, 1}}, {37, 4, "\n", {0, 4}},  {1, 1, "\n\n\n", {0, 3}}, {1, 1, "\t", {8, 0}},
        {8, 1, "\t", {8, 0}}, {9, 1, "\t", {16, 0}},  {12, 2, "\t\t", {24, 1}}, {1, 1, "ab\t", {8, 0}},
        {1, 1, "AB", {2, 0}}, {3, 6, "x\ty", {9, 5}}, {5, 7, "ab\n\t", {8, 7}},
    };
    for (const Case& c : cases) {
        // A new machine for each case keeps the cursor of one from carrying over into the next.
        MachineFixture fixture;
        gotoxy(static_cast<int16_t>(c.column), static_cast<int16_t>(c.row));
        for (const char* p = c.text; *p != '\0'; ++p) printf("%c", *p);
        const Cell cursor = fixture.machine.console().cursor();
        EXPECT_EQ(cursor.column, c.expected.column)
            << c.column << "," << c.row << " " << ::testing::PrintToString(c.text);
        EXPECT_EQ(cursor.row, c.expected.row) << c.column << "," << c.row << " " << ::testing::PrintToString(c.text);
    }
}

TEST(ConsoleOutput, NeverScrollsPastTheLastRow) {
    MachineFixture fixture;
    gotoxy(5, 30);
    // Row 30 is index 29, the last one. The line ends still return the cursor to column 0, so the
    // A lands in the bottom left cell.
    printf("\n\nA");
    EXPECT_EQ(fixture.machine.console().cursor().row, 29);
    EXPECT_TRUE(CellHasInk(fixture.machine.screen(), 0, 29));
    // Had the row been taken and just the column refused, the cursor would now be in row 0.
    gotoxy(81, 1);  // off the grid: ignored
    EXPECT_EQ(fixture.machine.console().cursor().row, 29);
}

TEST(LineEntry, EchoesFromTheCursorAndEditsWithBackspace) {
    // The first backspace takes back the 2 and the second the x, which leaves 15 when the carriage
    // return ends the entry.
    MachineFixture fixture("12\b5x\b\r");
    gotoxy(49, 29);
    char line[128];
    readline(line, sizeof line);
    EXPECT_STREQ(line, "15");
    const Screen& screen = fixture.machine.screen();
    EXPECT_TRUE(CellHasInk(screen, 48, 28));
    EXPECT_TRUE(CellHasInk(screen, 49, 28));
    EXPECT_FALSE(CellHasInk(screen, 50, 28));  // the x, erased again
    EXPECT_EQ(fixture.backend.calls("readline").back(), R"({"op":"readline","line":"15"})");
    // The cursor shows as the entry starts, and then after the echo.
    ASSERT_EQ(fixture.backend.cursorsAtWait.size(), 1U);
    // The recorded cursor may be absent, so its presence is asserted before it is dereferenced.
    ASSERT_TRUE(fixture.backend.cursorsAtWait[0]);
    EXPECT_EQ(fixture.backend.cursorsAtWait[0]->column, 48);
    EXPECT_EQ(fixture.backend.cursorsAtWait[0]->row, 28);
    ASSERT_FALSE(fixture.backend.cursors.empty());
    ASSERT_TRUE(fixture.backend.cursors.back());
    // Entry began at column 48, and the two characters left in the line put the cursor at 50.
    EXPECT_EQ(fixture.backend.cursors.back()->column, 50);
}

TEST(LineEntry, TakesBothLineEndsAndIgnoresControlKeys) {
    // Escape, code 1 and the tab leave nothing in the line. The line feed ends the entry just as a
    // carriage return does in the other tests.
    MachineFixture fixture(std::string("a\x1b\x01\tb\n", 6));
    char line[128];
    readline(line, sizeof line);
    EXPECT_STREQ(line, "ab");
}

TEST(LineEntry, RefusesKeysPastTheBufferAndNeverEchoesOutsideItsRow) {
    std::string keys(10000, '7');
    keys += '\r';
    MachineFixture fixture(keys);
    gotoxy(49, 29);
    char line[128 + 8];
    // The array is 8 bytes longer than the size passed to readline, and the fill makes a write
    // into that tail visible.
    std::memset(line, 'G', sizeof line);
    readline(line, 128);
    EXPECT_EQ(std::strlen(line), 127U);
    EXPECT_EQ(line[128], 'G');  // nothing stored past the terminator
    const Screen& screen = fixture.machine.screen();
    for (int row = 0; row < 30; ++row) {
        for (int column = 0; column < 80; ++column) {
            // Columns 48 to 79 hold 32 characters, fewer than the 127 stored: the echo stops at
            // the row's edge while the line goes on filling.
            const bool echoRow = row == 28 && column >= 48;
            EXPECT_EQ(CellHasInk(screen, column, row), echoRow) << column << ", " << row;
        }
    }
}

TEST(LineEntry, BackspaceAtTheStartDoesNothing) {
    MachineFixture fixture("\b\b9\r");
    char line[4];
    readline(line, sizeof line);
    EXPECT_STREQ(line, "9");
}

TEST(NumberText, ReadsWhatPercentFReads) {
    struct Case {
        const char* text;
        size_t length;  // 0: no number
        float value;
    };
    // The length is how much of the text belongs to the number: "2.5e-1x" gives 6, stopping before
    // the x, and "1e" gives 1.
    const Case cases[] = {
        {"5.25 dollars", 4, 5.25F},
        {"+0.0", 4, 0.0F},
        {"-0", 2, -0.0F},
        {"0e3", 3, 0.0F},
        {"1e", 1, 1.0F},  // an exponent needs digits
        {"2.5e-1x", 6, 0.25F},
        {".5", 2, 0.5F},
        {"7.", 2, 7.0F},
        {"5.35", 4, 5.35F},  // the nearest single-precision value
        {"1e30", 4, 1e30F},
        {"-", 0, 0},
        {".", 0, 0},
        {"abc", 0, 0},
        {"inf", 0, 0},
        {"nan", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        const auto number = ScanDecimalNumber(c.text);
        if (c.length == 0) {
            EXPECT_FALSE(number) << c.text;
            continue;
        }
        ASSERT_TRUE(number) << c.text;
        EXPECT_EQ(number->length, c.length) << c.text;
        EXPECT_EQ(number->value, c.value) << c.text;
        // Zero and minus zero compare equal, so the sign that "-0" must keep needs a check of its
        // own.
        EXPECT_EQ(std::signbit(number->value), std::signbit(c.value)) << c.text;
    }
}

TEST(NumberText, ReadsTooLargeANumberAsInfinite) {
    // The largest float is about 3.4e38. A number beyond it still counts as read, rather than as
    // no number.
    const auto number = ScanDecimalNumber("1e39");
    ASSERT_TRUE(number);
    EXPECT_TRUE(std::isinf(number->value));
}

TEST(NumberEntry, SkipsBlankLinesAndKeepsTheRestOfTheLineUntilFlushed) {
    MachineFixture fixture("   \r\r 5.25 dollars\r2\r");
    float value = -1.0F;
    // Starts as true so that the false expected below proves the call wrote it.
    bool dollarSign = true;
    EXPECT_EQ(readamount(&value, &dollarSign), 1);
    EXPECT_EQ(value, 5.25F);
    EXPECT_FALSE(dollarSign);
    // The record holds the skipped blanks too, with carriage returns as line feeds. In this raw
    // string \n is a backslash and an n, the JSON escape.
    EXPECT_EQ(fixture.backend.calls("readnumber").back(), R"({"op":"readnumber","text":"   \n\n 5.25","value":5.25})");
    flushinput();
    EXPECT_EQ(readamount(&value, &dollarSign), 1);
    EXPECT_EQ(value, 2.0F);  // " dollars" did not reach the next reading
}

TEST(NumberEntry, LeavesTheValueAloneWhenTheLineHoldsNoNumber) {
    MachineFixture fixture("abc\r");
    float value = 3.5F;
    bool dollarSign = true;
    EXPECT_EQ(readamount(&value, &dollarSign), 0);
    EXPECT_EQ(value, 3.5F);
    EXPECT_TRUE(dollarSign);
    EXPECT_EQ(fixture.backend.calls("readnumber").back(), R"({"op":"readnumber","text":"","value":null})");
}

TEST(NumberEntry, EchoesEachNewLineInTheSameCell) {
    MachineFixture fixture("  \r7\r");
    // A line end that moved the cursor on from here would show the 7 in the bottom row, at cell
    // (0, 29).
    gotoxy(49, 29);
    float value = 0;
    bool dollarSign = false;
    readamount(&value, &dollarSign);
    const Screen& screen = fixture.machine.screen();
    EXPECT_TRUE(CellHasInk(screen, 48, 28));
    EXPECT_FALSE(CellHasInk(screen, 49, 28));
    EXPECT_FALSE(CellHasInk(screen, 0, 29));  // nothing moved to the next row
}

TEST(Keyboard, ShowsNoCursorWhileWaitingForAKey) {
    MachineFixture fixture("a");
    getch();
    ASSERT_EQ(fixture.backend.cursorsAtWait.size(), 1U);
    EXPECT_FALSE(fixture.backend.cursorsAtWait[0]);
    EXPECT_FALSE(fixture.backend.cursors[0]);
}

TEST(Keyboard, GetchReturnsEveryCodeAsTyped) {
    std::string keys;
    // Appending one by one keeps code 0 as a key. Codes from 128 up may be negative as char, yet
    // getch must give them back as 128 to 255.
    for (int code = 0; code < 256; ++code) keys += static_cast<char>(code);
    MachineFixture fixture(keys);
    for (int code = 0; code < 256; ++code) ASSERT_EQ(getch(), code);
    // With the 256 keys used up, one more getch ends with the out-of-keys status instead of
    // returning.
    EXPECT_EQ(testing::ExitCodeOf([] { getch(); }), kOutOfKeysStatus);
}

}  // namespace
}  // namespace tavlo
