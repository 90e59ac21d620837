// The installed command, started through the symbolic links a teacher
// would make to it, from any folder: the game's binary must find its
// install from itself, run in its data folder and play its sounds with the
// player beside it, never one that the PATH offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "game_in_window.h"
#include "missing_tool.h"
#include "process.h"
#include "temp_folder.h"
#include "test_files.h"
#include "wav_file.h"
#include "xvfb_server.h"

namespace tavlo::reliability {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ProcessSetup;
using testing::ReadTextFile;
using testing::RunToEnd;
using testing::TempFolder;

constexpr int kNoDisplay = 2;
constexpr int kUserEnded = 1;
constexpr auto kLimit = 20s;

struct Way {
    const char* name;
    fs::path command;
};

class Launcher : public ::testing::Test {
protected:
    void SetUp() override {
        ProcessSetup install;
        install.arguments = {TAVLO_CMAKE, "--install", TAVLO_BUILD_DIR, "--prefix", prefix().string()};
        ASSERT_EQ(RunToEnd(install, 60s), 0);
        command_ = prefix() / "bin/tavlo-penka";
        ASSERT_TRUE(fs::is_symlink(command_)) << "the command is a link to the game's binary";
        fs::create_directories(links_ / "bin");
        fs::create_directories(links_ / "other");
        fs::create_symlink(command_, links_ / "bin/tavlo-penka");
        fs::create_symlink("../bin/tavlo-penka", links_ / "other/money");
    }

    fs::path prefix() const { return install_ / "prefix"; }

    std::vector<Way> ways() const {
        return {{"itself", command_},
                {"a link to it", links_ / "bin/tavlo-penka"},
                {"a relative link to the link", links_ / "other/money"}};
    }

    TempFolder install_;
    TempFolder links_;
    fs::path command_;
};

// With a video driver that cannot work the game, once started, ends at once
// with its own line.
TEST_F(Launcher, StartsTheGameWhenRunThroughLinks) {
    for (const Way& way : ways()) {
        SCOPED_TRACE(way.name);
        ProcessSetup setup;
        setup.arguments = {way.command.string()};
        setup.folder = links_.path();
        setup.setEnvironment = {{"SDL_VIDEODRIVER", "bogus"}, {"PATH", "/usr/bin:/bin"}};
        setup.errors = links_ / "errors";
        EXPECT_EQ(RunToEnd(setup, kLimit), kNoDisplay) << way.command;
        const std::string errors = ReadTextFile(links_ / "errors");
        EXPECT_EQ(errors.rfind("tavlo-penka: no display: the video driver 'bogus'", 0), 0U) << errors;
    }
}

// A wrong answer, started from a folder that is not the data folder, with
// the tests' recording stand-in as the PATH's plany: the buzz reaches the
// device through the installed player, and the stand-in never runs.
TEST_F(Launcher, PlaysItsSoundsWithThePlayerBesideItWhereverItIsStartedFrom) {
    TAVLO_REQUIRE_TOOL(fs::exists("/usr/bin/Xvfb") && fs::exists("/usr/bin/xdotool"),
                       "needs Xvfb and xdotool (packages xvfb, xdotool)");
    const testing::XvfbServer xvfb;
    const testing::WavFile buzz = testing::ReadWavFile(prefix() / "share/tavlo-penka/error.wav");
    for (const Way& way : ways()) {
        SCOPED_TRACE(way.name);
        const TempFolder run;
        testing::GameSetup setup;
        setup.display = xvfb.display();
        setup.folder = run.path();
        setup.command = {way.command.string()};
        setup.workingFolder = run.path();
        setup.environment = {{"SDL_DISKAUDIOFILE", (run / "played.raw").string()}};
        testing::GameInWindow game(setup);
        for (const std::string keys : {"x", "1", "\n"}) {
            ASSERT_TRUE(game.waitUntilWaiting(kLimit)) << game.errors();
            game.type(keys);
        }
        // The game sleeps while the sound plays too: what shows that it has
        // played is the device's file, and the player's end.
        // Nothing until the player opens the device.
        const auto played = [&run] {
            return fs::exists(run / "played.raw") ? testing::ReadBytes(run / "played.raw")
                                                  : std::vector<std::uint8_t>{};
        };
        EXPECT_TRUE(testing::WaitUntil(
            [&] {
                const auto bytes = played();
                return std::search(bytes.begin(), bytes.end(), buzz.data.begin(), buzz.data.end()) != bytes.end();
            },
            kLimit))
            << "the buzz did not reach the device; " << game.errors();
        EXPECT_TRUE(testing::WaitUntil([&] { return !game.runsACommand(); }, kLimit));
        EXPECT_EQ(game.soundsPlayed(), std::vector<std::string>{}) << "the PATH's plany ran";
        game.requestClose();
        EXPECT_EQ(game.waitForExit(kLimit), kUserEnded) << game.errors();
    }
}

}  // namespace
}  // namespace tavlo::reliability
