// Games played with a teacher's own pictures: converted by tavlo-picture into
// the own pictures folder that XDG_DATA_HOME names, and read from there by
// the headless runner in place of the data folder's.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "headless_run.h"
#include "picture_colours.h"
#include "picture_file.h"
#include "png_io.h"
#include "process.h"
#include "temp_folder.h"
#include "test_files.h"

namespace tavlo::testing {
namespace {

namespace fs = std::filesystem;
using picture::Picture;
using picture::RasterImage;
using namespace std::chrono_literals;

// Longer than any run of the picture tool should take.
constexpr auto kToolLimit = 60s;

// An RGB image drawn by a function of the pixel, giving 0xRRGGBB.
RasterImage Drawn(int width, int height, const std::function<uint32_t(int, int)>& colour) {
    RasterImage image{width, height, 3, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t rgb = colour(x, y);
            for (int shift : {16, 8, 0}) image.samples.push_back(static_cast<uint8_t>(rgb >> shift));
        }
    }
    return image;
}

void WritePng(const fs::path& path, const RasterImage& image) {
    picture::FileHandle file(std::fopen(path.string().c_str(), "wb"));
    ASSERT_TRUE(file) << path;
    picture::WriteRgbPng(file.get(), image);
}

// A silver disc with a dark grey rim and a gold mark, on black.
uint32_t Coin(int x, int y, int width, int height) {
    const double dx = (x + 0.5 - width / 2.0) / (width / 2.0);
    const double dy = (y + 0.5 - height / 2.0) / (height / 2.0);
    const double r = std::hypot(dx, dy);
    if (r > 1) return 0x000000;
    if (r > 0.85) return 0x555555;
    return std::abs(dx) < 0.2 && std::abs(dy) < 0.4 ? 0xFFAA00 : 0xAAAAAA;
}

class OwnPicturesGame : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(shots());
        // The game and the tool both take the folder from here.
        ::setenv("XDG_DATA_HOME", file("data-home").c_str(), 1);
    }

    fs::path file(const std::string& name) const { return folder_ / name; }
    fs::path ownFolder() const { return file("data-home") / "tavlo-penka" / "pictures"; }
    fs::path shots() const { return file("shots"); }

    // The tool's exit status, or nothing when it had to be killed.
    std::optional<int> tool(const std::vector<std::string>& args) const {
        ProcessSetup setup;
        setup.arguments = {TAVLO_PICTURE_TOOL};
        setup.arguments.insert(setup.arguments.end(), args.begin(), args.end());
        return RunToEnd(setup, kToolLimit);
    }

    HeadlessRun play(const std::string& keys, int64_t time) const {
        fs::remove_all(shots());
        fs::create_directories(shots());
        return RunHeadless(keys, time, shots().string());
    }

    // The screen at the last wait of the run.
    RasterImage lastShot() const {
        std::set<fs::path> names;
        for (const auto& entry : fs::directory_iterator(shots())) names.insert(entry.path());
        if (names.empty()) throw std::runtime_error("no shots");
        picture::PngReader reader(names.rbegin()->string());
        return reader.readRgba();
    }

    // The picture the game should have read for a name: the own one when
    // there is one, the data folder's otherwise.
    Picture expectedPicture(const std::string& name) const {
        const fs::path own = ownFolder() / name;
        return picture::DecodePicture(ReadBytes(fs::exists(own) ? own : fs::path(TAVLO_TEST_DATA_DIR) / name));
    }

    // Checks every picture placed after trace line `from`: drawn, inside the
    // screen, and on the last shot with every pixel its own. Returns the
    // names placed.
    std::vector<std::string> checkPlacedPictures(const HeadlessRun& run, size_t from) const {
        const RasterImage shot = lastShot();
        std::vector<std::string> placed;
        std::string opened;
        for (size_t i = from; i < run.trace.size(); ++i) {
            const std::string& line = run.trace[i];
            if (Field(line, "op") == "open") opened = Field(line, "file");
            if (Field(line, "op") != "putimage") continue;
            placed.push_back(opened);
            const int x = std::stoi(Field(line, "x"));
            const int y = std::stoi(Field(line, "y"));
            const int width = std::stoi(Field(line, "width"));
            const int height = std::stoi(Field(line, "height"));
            EXPECT_EQ(Field(line, "drawn"), "true") << opened << " at " << x << "," << y;
            EXPECT_TRUE(x >= 0 && y >= 0 && x + width <= 640 && y + height <= 480)
                << opened << ": " << width << "x" << height << " at " << x << "," << y;
            const Picture picture = expectedPicture(opened);
            EXPECT_EQ(picture.width, width) << opened;
            EXPECT_EQ(picture.height, height) << opened;
            const RasterImage colours = picture::PictureToRgb(picture);
            int hidden = 0;
            for (int py = 0; py < picture.height && y + py < shot.height; ++py) {
                for (int px = 0; px < picture.width && x + px < shot.width; ++px) {
                    const uint8_t* want = &colours.samples[(static_cast<size_t>(py) * picture.width + px) * 3];
                    const uint8_t* shown =
                        &shot.samples[(static_cast<size_t>(y + py) * shot.width + static_cast<size_t>(x + px)) * 4];
                    if (want[0] != shown[0] || want[1] != shown[1] || want[2] != shown[2]) ++hidden;
                }
            }
            EXPECT_EQ(hidden, 0) << opened << " at " << x << "," << y << " has pixels covered";
        }
        return placed;
    }

private:
    TempFolder folder_;
};

size_t LastClear(const HeadlessRun& run) {
    size_t last = 0;
    for (size_t i = 0; i < run.trace.size(); ++i) {
        if (run.trace[i] == R"({"op":"clearviewport"})") last = i;
    }
    return last;
}

struct GameCase {
    const char* name;
    char menuKey;
    size_t pictures;
};

class OwnPicturesGames : public OwnPicturesGame, public ::testing::WithParamInterface<GameCase> {};

// The pictures a teacher tried: a 200 x 200 quarter once overlapped its
// neighbours, a 1 x 1 cent was counted but unseen, and a 90 x 300 nickel was
// drawn in strips that pushed later coins off the screen. Converted now,
// every picture of a question stands whole inside the screen.
TEST_P(OwnPicturesGames, EveryCountedPictureIsShownWhole) {
    WritePng(file("quarter.png"), Drawn(200, 200, [](int x, int y) { return Coin(x, y, 200, 200); }));
    WritePng(file("nickel.png"), Drawn(90, 300, [](int x, int y) { return Coin(x, y, 90, 300); }));
    WritePng(file("cent.png"), Drawn(1, 1, [](int, int) { return 0xAA5500; }));
    ASSERT_EQ(tool({"install", file("quarter.png").string(), "quarter"}), 0);
    ASSERT_EQ(tool({"install", file("nickel.png").string(), "nickel"}), 0);
    EXPECT_EQ(tool({"install", file("cent.png").string(), "cent"}), 1);
    EXPECT_FALSE(fs::exists(ownFolder() / "cent.bgi"));

    std::set<std::string> seen;
    for (int64_t time = 1; time <= 6; ++time) {
        // The title, the menu, then the first question waits for its answer.
        const HeadlessRun run = play(std::string("T") + GetParam().menuKey, time);
        ASSERT_EQ(run.status, 3) << run.errors;
        const std::vector<std::string> placed = checkPlacedPictures(run, LastClear(run));
        EXPECT_EQ(placed.size(), GetParam().pictures) << "time " << time;
        seen.insert(placed.begin(), placed.end());
    }
    EXPECT_TRUE(seen.contains("quarter.bgi") && seen.contains("nickel.bgi") && seen.contains("cent.bgi"));
}

INSTANTIATE_TEST_SUITE_P(Games, OwnPicturesGames,
                         ::testing::Values(GameCase{"count_cents", '1', 6}, GameCase{"dollars_and_cents", '3', 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// The title screen draws five pictures: the own quarter takes the place of
// the installed one, the others still come from the data folder, and once
// reset the installed quarter is back.
TEST_F(OwnPicturesGame, AnOwnPictureReplacesOnlyItsNameUntilReset) {
    WritePng(file("quarter.png"),
             Drawn(60, 60, [](int x, int y) { return (x / 10 + y / 10) % 2 ? 0xFF5555 : 0x55FFFF; }));
    ASSERT_EQ(tool({"install", file("quarter.png").string(), "quarter"}), 0);
    const Picture own = expectedPicture("quarter.bgi");
    ASSERT_EQ(own.width, 60);

    HeadlessRun run = play("", 0);
    ASSERT_EQ(run.status, 3) << run.errors;
    EXPECT_EQ(checkPlacedPictures(run, 0),
              (std::vector<std::string>{"loonie.bgi", "50$c.bgi", "cent.bgi", "dime.bgi", "quarter.bgi"}));
    EXPECT_NE(run.find(R"("width":60,"height":60)"), run.trace.size());

    ASSERT_EQ(tool({"reset", "quarter"}), 0);
    const Picture installed = expectedPicture("quarter.bgi");
    ASSERT_NE(installed.width, 60);
    run = play("", 0);
    ASSERT_EQ(run.status, 3) << run.errors;
    checkPlacedPictures(run, 0);
    EXPECT_EQ(run.find(R"("width":60,"height":60)"), run.trace.size());
}

struct DamageCase {
    const char* name;
    const char* file;  // the own picture damaged
    size_t keptBytes;  // of a good picture file
    const char* problem;
    const char* reset;  // the command the line gives to put the installed picture back
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.file << ", " << c.name; }

class DamagedOwnPicture : public OwnPicturesGame, public ::testing::WithParamInterface<DamageCase> {};

// The line names the picture by its full path, the fault, and the command
// that puts the installed picture back; run as written, by the shell, that
// command lets the game play again.
TEST_P(DamagedOwnPicture, EndsWithOneLineNamingItsFullPathAndTheWayOut) {
    const DamageCase& c = GetParam();
    fs::create_directories(ownFolder());
    std::vector<uint8_t> bytes =
        picture::EncodePicture(Picture{20, 20, std::vector<uint8_t>(400, 7), picture::kMoneyPalette});
    bytes.resize(c.keptBytes);
    std::ofstream(ownFolder() / c.file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    HeadlessRun run = play("", 0);
    EXPECT_EQ(run.status, 2);
    const std::string wayOut = std::string("it is your own picture: ") + c.reset + " puts the installed one back";
    EXPECT_EQ(run.errors, "tavlo-penka: " + (ownFolder() / c.file).string() + ": " + c.problem + "; " + wayOut + "\n");

    ProcessSetup shell;
    shell.arguments = {"sh", "-c", c.reset};
    shell.setEnvironment["PATH"] = fs::path(TAVLO_PICTURE_TOOL).parent_path().string() + ":" + EnvironmentValue("PATH");
    ASSERT_EQ(RunToEnd(shell, kToolLimit), 0) << c.reset;
    EXPECT_FALSE(fs::exists(ownFolder() / c.file));
    run = play("", 0);
    EXPECT_EQ(run.status, 3) << run.errors;
    EXPECT_EQ(run.errors, "headless: out of keys\n");
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedOwnPicture,
    ::testing::Values(DamageCase{"cut_in_its_header", "quarter.bgi", 10, "the file is shorter than its header",
                                 "tavlo-picture reset quarter"},
                      DamageCase{"cut_in_its_block", "quarter.bgi", 60, "the file is shorter than its picture needs",
                                 "tavlo-picture reset quarter"},
                      // A name the shell would read otherwise is quoted.
                      DamageCase{"a_note_cut_in_its_header", "50$c.bgi", 10, "the file is shorter than its header",
                                 "tavlo-picture reset '50$c'"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavlo::testing
