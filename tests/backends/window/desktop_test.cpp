// The game's window on the desktops schools have: the display sizes of
// real screens, with a window manager that frames windows (openbox) and
// without one (a kiosk). The window must fit with its frame, keep at least
// the screen's size, and go to full screen and back; in a window it stays
// pixel for pixel what the headless runner draws.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "game_in_window.h"
#include "headless_run.h"
#include "missing_tool.h"
#include "window_manager.h"
#include "xvfb_server.h"

namespace tavlo::window_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::GameInWindow;
using testing::RgbImage;
using Size = GameInWindow::Size;

constexpr auto kScreenTimeout = 15s;

std::string Named(Size size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// With or without a window manager. Only the title screen is compared,
// which the calendar does not change: the game runs with its clock as it is.
class WindowOnDesktop : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        TAVLO_REQUIRE_TOOL(fs::exists(TAVLO_XVFB), "the window tests need Xvfb (Debian package xvfb)");
        TAVLO_REQUIRE_TOOL(fs::exists(TAVLO_XDOTOOL), "the window tests need xdotool (Debian package xdotool)");
        if (managed()) {
            TAVLO_REQUIRE_TOOL(testing::WindowManager::Installed(),
                               "the window tests need openbox (Debian package openbox)");
        }
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "-" + test->name();
        for (char& c : name) c = c == '/' ? '-' : c;
        folder_ = fs::path(TAVLO_WINDOW_RUNS_DIR) / name;
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // The title is the same at any calendar time.
        const testing::HeadlessRun headless = testing::RunHeadless("", 0, folder_ / "headless");
        ASSERT_EQ(headless.shots.size(), 1U) << "the title";
        title_ = headless.shots[0];
    }

    bool managed() const { return GetParam(); }

    // A desktop of the size, with the window manager when the test has one,
    // and the game on it, started in the data folder given.
    void startOn(Size display, const fs::path& dataFolder = TAVLO_DATA_DIR) {
        game_.reset();
        manager_.reset();
        testing::XvfbOptions options;
        options.program = TAVLO_XVFB;
        options.width = display.width;
        options.height = display.height;
        options.log = folder_ / "xvfb-output";
        xvfb_ = std::make_unique<testing::XvfbServer>(options);
        if (managed()) manager_ = std::make_unique<testing::WindowManager>(xvfb_->display(), folder_);
        const fs::path runFolder = folder_ / Named(display);
        fs::create_directories(runFolder);
        testing::GameSetup setup;
        setup.display = xvfb_->display();
        setup.folder = runFolder;
        setup.workingFolder = dataFolder;
        game_ = std::make_unique<GameInWindow>(setup);
    }

    fs::path folder_;
    RgbImage title_;
    std::unique_ptr<testing::XvfbServer> xvfb_;
    std::unique_ptr<testing::WindowManager> manager_;
    std::unique_ptr<GameInWindow> game_;
};

TEST_P(WindowOnDesktop, OpensAtTheLargestWholeScaleThatFitsWithItsFrameOrElseFullScreen) {
    struct Desktop {
        Size display;
        Size withoutManager;  // the window's inside
        Size withManager;     // with a title bar to fit as well
    };
    const Desktop desktops[] = {
        // Scale 1 fills it exactly: no room for a title bar.
        {{640, 480}, {640, 480}, {640, 480}},       {{1280, 960}, {1280, 960}, {640, 480}},
        {{1366, 768}, {640, 480}, {640, 480}},      {{1920, 1080}, {1280, 960}, {1280, 960}},
        {{3840, 2160}, {2560, 1920}, {2560, 1920}},
    };
    for (const Desktop& desktop : desktops) {
        const Size expected = managed() ? desktop.withManager : desktop.withoutManager;
        const std::string label = Named(desktop.display);
        SCOPED_TRACE(label);
        startOn(desktop.display);
        const auto shown = game_->waitUntilShows(title_, kScreenTimeout, label, expected);
        EXPECT_TRUE(shown.none()) << shown.describe();
        const auto place = game_->onDisplay();
        ASSERT_TRUE(place);
        const testing::Frame frame = game_->frame();
        const bool fullScreen = place->width == desktop.display.width && place->height == desktop.display.height;
        // A framed window shows its title bar; only full screen has none.
        if (managed() && !fullScreen) {
            EXPECT_GT(frame.top, 0);
        }
        EXPECT_GE(place->x - frame.left, 0);
        EXPECT_GE(place->y - frame.top, 0);
        EXPECT_LE(place->x + place->width + frame.right, desktop.display.width);
        EXPECT_LE(place->y + place->height + frame.bottom, desktop.display.height);
    }
}

TEST_P(WindowOnDesktop, CannotBeMadeSmallerThanTheScreen) {
    startOn({1280, 1024});
    ASSERT_TRUE(game_->waitUntilShows(title_, kScreenTimeout, "start").none());
    game_->moveAndResize({500, 400});
    const auto shown = game_->waitUntilShows(title_, kScreenTimeout, "500x400", Size{640, 480});
    EXPECT_TRUE(shown.none()) << shown.describe();
}

TEST_P(WindowOnDesktop, GoesToFullScreenFillingTheDisplayAndBack) {
    struct Toggle {
        Size display;
        const char* key;
    };
    // 1366 x 768 is scale 1 and a smooth step of 0.6 in full screen; at
    // 1280 x 1024 full screen is scale 2 with bands above and below.
    const Toggle toggles[] = {{{1366, 768}, "F11"}, {{1366, 768}, "alt+Return"}, {{1280, 1024}, "F11"}};
    for (const Toggle& toggle : toggles) {
        const std::string label = Named(toggle.display) + "-" + toggle.key;
        SCOPED_TRACE(label);
        startOn(toggle.display);
        ASSERT_TRUE(game_->waitUntilShows(title_, kScreenTimeout, label + "-window").none());
        const auto windowed = game_->onDisplay();
        ASSERT_TRUE(windowed);
        for (int round = 1; round <= 2; ++round) {
            const std::string step = label + "-" + std::to_string(round);
            game_->press({toggle.key});
            const auto full = game_->waitUntilShowsFullScreen(title_, kScreenTimeout, step + "-full");
            EXPECT_TRUE(full.none()) << step << ": " << full.describe();
            game_->press({toggle.key});
            const auto back =
                game_->waitUntilShows(title_, kScreenTimeout, step + "-back", Size{windowed->width, windowed->height});
            EXPECT_TRUE(back.none()) << step << ": " << back.describe();
        }
    }
}

// The title screen draws loonie.bgi: without it the game shows why in a
// box over its window, framed like any other where there is a window
// manager, and ends once the box is dismissed with Enter.
TEST_P(WindowOnDesktop, APictureFaultIsShownInAMessageBoxThatEnterDismisses) {
    const fs::path data = folder_ / "data";
    fs::copy(TAVLO_DATA_DIR, data);
    fs::remove(data / "loonie.bgi");
    startOn({1280, 1024}, data);
    testing::XDisplay x(xvfb_->display());
    const auto box = x.waitForWindow("Tavlo Penka cannot go on", kScreenTimeout);
    ASSERT_TRUE(box) << "no message box";
    EXPECT_TRUE(game_->running()) << "the game did not wait for its box";
    if (managed()) {
        EXPECT_GT(x.frameOf(*box).top, 0) << "the box has no title bar";
    }
    constexpr unsigned long kReturnKeysym = 0xFF0D;
    x.sendKey(*box, kReturnKeysym);
    EXPECT_EQ(game_->waitForExit(kScreenTimeout), 2);
}

INSTANTIATE_TEST_SUITE_P(Window, WindowOnDesktop, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "openbox" : "noWindowManager"; });

}  // namespace
}  // namespace tavlo::window_test
