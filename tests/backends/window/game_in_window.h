#pragma once
#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "process.h"
#include "rgb_image.h"
#include "screen_in_window.h"
#include "x_display.h"

namespace tavlo::window_test {

// The real game in its window on an X display, started as a person would
// start it (from the data folder, its sound player on the PATH) with the
// calendar set to `startTime` by libfaketime, or left as it is when
// `startTime` is empty. Its sound player is a stand-in that plays through
// the real one and logs each sound.
class GameInWindow {
public:
    // Another way to start it: the command line (the program's path first)
    // and the folder it starts in, and variables that replace or add to the
    // environment above.
    struct Launch {
        std::vector<std::string> argv;
        std::filesystem::path workingDir;
        std::vector<std::string> environment;
    };

    // Throws std::runtime_error when the game's window does not appear.
    GameInWindow(const std::string& display, const std::filesystem::path& folder, const std::string& startTime,
                 const std::optional<Launch>& launch = {});

    struct Size {
        int width;
        int height;
    };

    // Polls the window until it shows the screen (see CompareWindowWithScreen),
    // at the given window size if one is given, or the timeout passes;
    // returns the last difference. When it never showed it, the window and
    // the screen are saved in the folder as `label`-window.png and
    // `label`-screen.png.
    testing::Difference waitUntilShows(const testing::RgbImage& screen, std::chrono::milliseconds timeout,
                                       const std::string& label, std::optional<Size> windowSize = {});
    // The same, for a window in full screen (see CompareFullScreenWithScreen).
    testing::Difference waitUntilShowsFullScreen(const testing::RgbImage& screen, std::chrono::milliseconds timeout,
                                                 const std::string& label);
    // Types the keys with xdotool: '\n' is Return, '\b' BackSpace.
    void type(const std::string& keys);
    // Presses and releases each key, named as X names them ("KP_End", "Left"),
    // or chords ("alt+Return").
    void press(const std::vector<std::string>& keys);
    // Holds the key down for the time given, with the X server's
    // auto-repeat, then lets it go.
    void hold(const std::string& key, std::chrono::milliseconds time);
    void moveAndResize(Size size);
    // Where the window lies on the display, and its window manager's frame.
    std::optional<testing::Region> onDisplay() { return x_.onDisplay(window()); }
    testing::Frame frame() { return x_.frameOf(window()); }
    void terminate() { game_->signal(SIGTERM); }
    bool running() { return game_->running(); }
    testing::WindowId windowId() { return window(); }
    std::optional<int> waitForExit(std::chrono::milliseconds timeout) { return game_->waitForExit(timeout); }

    // Processor time the game has used, in clock ticks.
    long cpuTicks() const;
    // Each sound played, as "FILE STATUS", in order.
    std::vector<std::string> soundsPlayed() const;

private:
    using Comparison = testing::Difference (*)(const testing::RgbImage& window, const testing::RgbImage& screen);
    testing::Difference waitUntil(Comparison compare, const testing::RgbImage& screen,
                                  std::chrono::milliseconds timeout, const std::string& label,
                                  std::optional<Size> windowSize);
    testing::WindowId window();
    void xdotool(const std::vector<std::string>& arguments);

    std::string display_;
    std::filesystem::path folder_;
    std::unique_ptr<testing::Process> game_;
    testing::XDisplay x_;
    testing::WindowId window_ = 0;
};

}  // namespace tavlo::window_test
