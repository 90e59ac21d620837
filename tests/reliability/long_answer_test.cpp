// Ten thousand characters typed into one answer: the answer keeps what
// fits, and the echo never leaves its row.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "headless_run.h"
#include "png_io.h"
#include "temp_folder.h"

namespace tavlo::reliability {
namespace {

using testing::HeadlessGame;
using testing::HeadlessRun;
using testing::Play;
using testing::TempFolder;

namespace fs = std::filesystem;
using testing::Field;

constexpr size_t kTyped = 10000;
constexpr size_t kLongestAnswer = 127;
// The answer is echoed from column 49 of row 29 of the 8 x 16 console.
constexpr int kEchoTop = 28 * 16;
constexpr int kEchoBottom = kEchoTop + 16;
// Columns count from 1, so 48 of them lie to the left and the echo starts at pixel 384.
constexpr int kEchoLeft = 48 * 8;

// The screen the game showed at its last wait, as written by --shots.
picture::RasterImage LastShot(const fs::path& shots) {
    // A directory is listed in no particular order, so the greatest path is taken. This relies on
    // shot names that sort in the order they were written.
    fs::path last;
    for (const auto& entry : fs::directory_iterator(shots)) last = std::max(last, entry.path());
    return picture::PngReader(last.string()).readRgba();
}

struct Difference {
    bool outsideTheEchoRow = false;
    bool insideTheEchoRow = false;
};

// Both pictures must have the same size: bounds and offsets come from the first alone, which is
// why the test asserts equal width and height before calling.
Difference Compare(const picture::RasterImage& a, const picture::RasterImage& b) {
    Difference difference;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const size_t at = (static_cast<size_t>(y) * a.width + x) * 4;
            if (std::equal(a.samples.begin() + at, a.samples.begin() + at + 4, b.samples.begin() + at)) continue;
            // The echo area has no right limit, but a change left of pixel 384 on the same lines
            // counts as outside.
            const bool inEcho = y >= kEchoTop && y < kEchoBottom && x >= kEchoLeft;
            (inEcho ? difference.insideTheEchoRow : difference.outsideTheEchoRow) = true;
        }
    }
    return difference;
}

struct Entry {
    const char* name;
    const char* choice;
    char key;
    const char* readOp;
    const char* readField;
};

// Each answer is wrong, so both runs end at the same press-any-key wait.
TEST(LongAnswer, KeepsWhatFitsAndEchoesOnlyInItsRow) {
    const Entry entries[] = {
        {"line entry", "x1", 'a', "readline", "line"},
        {"number entry", "x3", '1', "readnumber", "text"},
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.name);
        // Separate folders keep the two runs' shots apart, so that LastShot picks from one run
        // only.
        const TempFolder longShots;
        const TempFolder shortShots;
        const HeadlessRun longRun =
            Play(HeadlessGame(entry.choice + std::string(kTyped, entry.key) + "\r").withShotsIn(longShots.path()));
        const HeadlessRun shortRun =
            Play(HeadlessGame(entry.choice + std::string(1, entry.key) + "\r").withShotsIn(shortShots.path()));
        // This has to stop the test on failure, because the next line indexes the first call.
        ASSERT_EQ(longRun.calls(entry.readOp).size(), 1U);
        // The field must hold exactly 127 copies of the key, so the other 9873 typed characters
        // may leave no trace in it.
        EXPECT_EQ(Field(longRun.calls(entry.readOp)[0], entry.readField), std::string(kLongestAnswer, entry.key));
        EXPECT_EQ(longRun.texts().back(), "Press any key to continue or ESC to exit.");
        EXPECT_EQ(shortRun.texts().back(), "Press any key to continue or ESC to exit.");

        const auto longScreen = LastShot(longShots.path());
        const auto shortScreen = LastShot(shortShots.path());
        ASSERT_EQ(longScreen.width, shortScreen.width);
        ASSERT_EQ(longScreen.height, shortScreen.height);
        const Difference difference = Compare(longScreen, shortScreen);
        EXPECT_FALSE(difference.outsideTheEchoRow);
        // A one-character answer must look different from a full one. Without that difference the
        // check above would also pass if nothing were echoed.
        EXPECT_TRUE(difference.insideTheEchoRow) << "the long answer's echo is not shown";
    }
}

}  // namespace
}  // namespace tavlo::reliability
