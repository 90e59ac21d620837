/*
 * Checks how ShowBGI puts a picture file on the screen and how it ends the program when it cannot.
 * Each test writes a picture into a scratch folder, hands its path and position over in the
 * globals picFile, picX and picY, and then reads the backend's trace, the screen's pixels and
 * palette, and the sizes allocated. A picture of up to 281 rows goes out as one block and a taller
 * one as five strips, which also moves picY. A bad picture file exits with code 2 and a failed
 * allocation with 12.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "picture_file.h"
#include "pictures/show_bgi.h"
#include "scripted_backend.h"
#include "temp_folder.h"

namespace tavlo {
namespace {

namespace fs = std::filesystem;
using testing::ExitCodeOf;
using testing::MachineFixture;

// Picture files written for one test, in a folder of their own.
class PictureFiles {
public:
    // Writes the bytes as a file and returns its path, kept for picFile.
    const char* write(const std::string& name, const std::vector<uint8_t>& bytes) {
        // The returned pointer belongs to a string held in the vector, so use it before the next
        // write() or missing(): growth of the vector may move the string.
        paths_.push_back((folder_ / name).string());
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // its path is handed out.
        std::ofstream(paths_.back(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return paths_.back().c_str();
    }
    const char* missing() {
        paths_.push_back((folder_ / "missing.bgi").string());
        return paths_.back().c_str();
    }

private:
    testing::TempFolder folder_;
    std::vector<std::string> paths_;
};

// A picture of one colour, so a single pixel read back shows whether that place was drawn.
picture::Picture Solid(int width, int height, uint8_t color, PaletteRecord palette = picture::kMoneyPalette) {
    return {width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, color), palette};
}

// Builds the trace line for one putimage. Traces are compared as text, so the order and spelling
// of the fields matter here.
std::string PutAt(int x, int y, int width, int height, bool drawn = true) {
    return R"({"op":"putimage","x":)" + std::to_string(x) + R"(,"y":)" + std::to_string(y) + R"(,"width":)" +
           std::to_string(width) + R"(,"height":)" + std::to_string(height) + R"(,"drawn":)" +
           (drawn ? "true" : "false") + "}";
}

class ShowBgiTest : public ::testing::Test {
protected:
    void show(const char* file, int16_t x, int16_t y) {
        picFile = file;
        picX = x;
        picY = y;
        ShowBGI();
    }

    // The only key in the script; the out-of-memory test sees it arrive as key code 120.
    MachineFixture fixture{"x"};
    PictureFiles files;
    std::vector<size_t> allocations;

    // Notes each size asked for and still returns a real buffer, so the drawing goes on as usual.
    void countAllocations() {
        fixture.machine.setAllocator([this](size_t size) {
            allocations.push_back(size);
            return std::make_unique<uint8_t[]>(size);
        });
    }
};

// 281 rows is the tallest picture drawn whole. Placed at 95,140 with 90 columns, it ends at pixel
// 184,420, so column 185 must stay black.
TEST_F(ShowBgiTest, DrawsAShortPictureAsOneBlockAndLeavesPicYAlone) {
    countAllocations();
    show(files.write("coin.bgi", picture::EncodePicture(Solid(90, 281, 7))), 95, 140);
    EXPECT_EQ(fixture.backend.calls("putimage"), std::vector<std::string>{PutAt(95, 140, 90, 281)});
    // imagesize takes the corners inclusively, so 90 by 281 pixels run from 0,0 to 89,280.
    EXPECT_EQ(allocations, std::vector<size_t>{imagesize(0, 0, 89, 280)});
    EXPECT_EQ(picY, 140);
    EXPECT_EQ(picX, 95);
    EXPECT_EQ(fixture.machine.screen().pixel(95, 140), 7);
    EXPECT_EQ(fixture.machine.screen().pixel(184, 420), 7);
    EXPECT_EQ(fixture.machine.screen().pixel(185, 420), 0);
}

// The strip height is a fifth of the rows in whole numbers, plus one: 282 / 5 = 56, so 57. The
// buffer is sized for one strip, not for the whole picture.
TEST_F(ShowBgiTest, DrawsAPictureOf282RowsAsFiveStripsOf57) {
    countAllocations();
    show(files.write("tall.bgi", picture::EncodePicture(Solid(100, 282, 3))), 0, 0);
    EXPECT_EQ(fixture.backend.calls("putimage"),
              (std::vector<std::string>{PutAt(0, 0, 100, 57), PutAt(0, 57, 100, 57), PutAt(0, 114, 100, 57),
                                        PutAt(0, 171, 100, 57), PutAt(0, 228, 100, 57)}));
    EXPECT_EQ(allocations, std::vector<size_t>(5, imagesize(0, 0, 99, 56)));
    // picY moves on by each strip: 5 * 57 = 285, three more than the picture's 282 rows.
    EXPECT_EQ(picY, 285);
}

// 480 / 5 + 1 = 97 rows a strip, so five strips cover 485 rows. The last one starts at row 388 and
// overhangs the bottom by five, which cuts it but does not stop it being drawn.
TEST_F(ShowBgiTest, DrawsAFullScreenPictureWithItsLastStripCutAtTheBottom) {
    countAllocations();
    show(files.write("screen.bgi", picture::EncodePicture(Solid(640, 480, 9))), 0, 0);
    EXPECT_EQ(fixture.backend.calls("putimage"),
              (std::vector<std::string>{PutAt(0, 0, 640, 97), PutAt(0, 97, 640, 97), PutAt(0, 194, 640, 97),
                                        PutAt(0, 291, 640, 97), PutAt(0, 388, 640, 97)}));
    // 97 rows of 640 pixels at four bits each take 97 * 320 = 31,040 bytes; the other 6 are the
    // block's overhead.
    EXPECT_EQ(allocations, std::vector<size_t>(5, 31046));
    EXPECT_EQ(picY, 485);
    EXPECT_EQ(fixture.machine.screen().pixel(639, 479), 9);
}

TEST_F(ShowBgiTest, PlacesTheStripsOfATallPictureFromWhereItStarts) {
    show(files.write("tall.bgi", picture::EncodePicture(Solid(100, 282, 3))), 20, 10);
    EXPECT_EQ(fixture.backend.calls("putimage"),
              (std::vector<std::string>{PutAt(20, 10, 100, 57), PutAt(20, 67, 100, 57), PutAt(20, 124, 100, 57),
                                        PutAt(20, 181, 100, 57), PutAt(20, 238, 100, 57)}));
    EXPECT_EQ(picY, 10 + 285);
}

// 551 + 90 = 641, one column too many. Unlike an overhang at the bottom, one on the right leaves
// the whole block undrawn, yet the palette must still take effect. The -1 leaves entry 0 as it
// was.
TEST_F(ShowBgiTest, AppliesThePaletteOfAPictureThatDoesNotFitOnTheRight) {
    PaletteRecord palette{3, {-1, 36, 0}};
    show(files.write("off.bgi", picture::EncodePicture(Solid(90, 90, 1, palette))), 551, 0);
    EXPECT_EQ(fixture.backend.calls("putimage"), std::vector<std::string>{PutAt(551, 0, 90, 90, false)});
    EXPECT_EQ(fixture.machine.screen().pixel(600, 10), 0);
    EXPECT_EQ(fixture.machine.screen().palette()[1], 36);
    EXPECT_EQ(fixture.machine.screen().palette()[0], 0);
    EXPECT_EQ(fixture.machine.screen().palette()[2], 0);  // the value 0 set, not skipped
}

// Palette first means the picture does not appear for a moment in the colours of the one before.
TEST_F(ShowBgiTest, HandsThePaletteOverBeforeThePixels) {
    show(files.write("coin.bgi", picture::EncodePicture(Solid(8, 8, 7))), 0, 0);
    const auto& trace = fixture.backend.trace;
    ASSERT_EQ(trace.size(), 3U);
    EXPECT_EQ(trace[0], R"({"op":"open","file":")" + std::string(picFile) + R"("})");
    EXPECT_EQ(trace[1].rfind(R"({"op":"setallpalette")", 0), 0U);
    EXPECT_EQ(trace[2], PutAt(0, 0, 8, 8));
}

// Pixels must be read from the offset the header gives; reading straight on from the header would
// take the gap for image data.
TEST_F(ShowBgiTest, SkipsTheGapBeforeTheDataOffset) {
    show(files.write("gap.bgi", picture::EncodePicture(Solid(16, 16, 5), 100)), 0, 0);
    EXPECT_EQ(fixture.machine.screen().pixel(15, 15), 5);
}

// The record still carries 1, 2 and 3, so this fails if the values are used without regard to the
// count.
TEST_F(ShowBgiTest, APaletteRecordOfCountZeroChangesNoEntry) {
    show(files.write("plain.bgi", picture::EncodePicture(Solid(8, 8, 7, PaletteRecord{0, {1, 2, 3}}))), 0, 0);
    EXPECT_EQ(fixture.machine.screen().palette(), kDefaultPalette);
}

struct BadPicture {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* problem;
};

// Cuts a file short. The size must be below the present length, as resize would otherwise pad with
// zeros.
std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

std::vector<uint8_t> WithWrongBlockWords() {
    auto bytes = picture::EncodePicture(Solid(16, 16, 5));
    // The block stores its last row rather than its number of rows, so 14 means 15 rows.
    bytes[kPictureHeaderSize + 2] = 14;  // the block says 15 rows, the header 16
    return bytes;
}

// A header alone, with no pixels behind it. 640 by 281 needs 281 * 320 = 89,920 bytes in one
// block, and the size has to be refused before the missing data is noticed.
std::vector<uint8_t> WithHugeBlock() {
    PictureHeader header;
    header.palette = picture::kMoneyPalette;
    header.lastColumn = 639;
    header.lastRow = 280;
    const auto bytes = EncodePictureHeader(header);
    return {bytes.begin(), bytes.end()};
}

// Each fault has its own wording but the same ending: code 2, a message naming the file, and
// graphics closed once. The 300-row case goes through the strip path, where the pixels need 300 *
// 8 = 2,400 bytes and the file has only 2,000.
TEST_F(ShowBgiTest, EndsTheProgramOnAPictureThatCannotBeDrawn) {
    const BadPicture cases[] = {
        {"short.bgi", Truncated(picture::EncodePicture(Solid(16, 16, 5)), 20), "shorter than its header"},
        {"cut.bgi", Truncated(picture::EncodePicture(Solid(16, 16, 5)), 100), "shorter than its picture needs"},
        {"cut-strip.bgi", Truncated(picture::EncodePicture(Solid(16, 300, 5)), 2000), "shorter than its picture needs"},
        {"words.bgi", WithWrongBlockWords(), "disagrees with the header"},
        {"huge.bgi", WithHugeBlock(), "65,536 bytes or more"},
    };
    for (const BadPicture& c : cases) {
        // A new machine for each case starts the count of closegraph calls at zero.
        MachineFixture machine;
        const char* path = files.write(c.name, c.bytes);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(ExitCodeOf([&] { show(path, 0, 0); }), 2) << c.name;
        const std::string message = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find(c.name), std::string::npos) << message;
        EXPECT_NE(message.find(c.problem), std::string::npos) << message;
        EXPECT_EQ(machine.backend.calls("closegraph").size(), 1U) << c.name;
    }
}

// One line, on standard error and in the window's message box alike: the
// fault, and that reinstalling the game puts an installed picture right.
TEST_F(ShowBgiTest, EndsTheProgramOnAMissingPicture) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ExitCodeOf([&] { show(files.missing(), 0, 0); }), 2);
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("missing.bgi: the file cannot be opened: No such file or directory; it is one of the "
                           "game's installed pictures: reinstall the game to put it right"),
              std::string::npos)
        << message;
    // The first line break found is also the last character.
    EXPECT_EQ(message.find('\n'), message.size() - 1);  // one line
    EXPECT_EQ(fixture.backend.faults, std::vector<std::string>{message.substr(0, message.size() - 1)});
}

TEST_F(ShowBgiTest, OutOfMemoryShowsTheTwoLinesOnTheTextScreenAndWaitsForAKey) {
    // An empty buffer is how the allocator reports that memory has run out.
    fixture.machine.setAllocator([](size_t) { return Buffer(); });
    PaletteRecord palette{1, {8}};
    const char* path = files.write("coin.bgi", picture::EncodePicture(Solid(16, 16, 5, palette)));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ExitCodeOf([&] { show(path, 0, 0); }), 12);
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("ShowBGI> Out of heap space.\nShowBGI> Press any key to abort"), std::string::npos);
    const auto& trace = fixture.backend.trace;
    // The order matters: graphics must close before the text can show, and the key is waited for
    // before the exit.
    const std::vector<std::string> tail(trace.end() - 3, trace.end());
    EXPECT_EQ(tail, (std::vector<std::string>{R"({"op":"closegraph"})", R"({"op":"getch","key":120})",
                                              R"({"op":"exit","code":12})"}));
    // The palette was applied before the allocation failed: entry 0 became 8 and the rest kept
    // their defaults.
    EXPECT_EQ(trace[1], R"({"op":"setallpalette","palette":[8,1,2,3,4,5,20,7,56,57,58,59,60,61,62,63]})");
    const Screen& screen = fixture.machine.screen();
    EXPECT_EQ(screen.mode(), Screen::Mode::Text);
    bool firstRowHasText = false;
    // Looks for any lit pixel in the top 16 pixel rows, the height of one line of text.
    for (int x = 0; x < 640 && !firstRowHasText; ++x) {
        for (int y = 0; y < 16; ++y) firstRowHasText |= screen.pixel(x, y) != 0;
    }
    EXPECT_TRUE(firstRowHasText);
}

}  // namespace
}  // namespace tavlo
