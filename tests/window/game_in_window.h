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
// calendar set to `startTime` by libfaketime. Its sound player is a
// stand-in that plays through the real one and logs each sound.
class GameInWindow {
public:
    // Throws std::runtime_error when the game's window does not appear.
    // The game runs in the build's data folder unless another is given.
    GameInWindow(const std::string& display, const std::filesystem::path& folder, const std::string& startTime,
                 const std::filesystem::path& dataFolder = TAVLO_DATA_DIR);

    struct Size {
        int width;
        int height;
    };

    // Polls the window until it shows the screen (see CompareWindowWithScreen),
    // at the given window size if one is given, or the timeout passes;
    // returns the last difference. When it never showed it, the window and
    // the screen are saved in the folder as `label`-window.png and
    // `label`-screen.png.
    window_driver::Difference waitUntilShows(const window_driver::RgbImage& screen, std::chrono::milliseconds timeout,
                                             const std::string& label, std::optional<Size> windowSize = {});
    // The same, for a window in full screen (see CompareFullScreenWithScreen).
    window_driver::Difference waitUntilShowsFullScreen(const window_driver::RgbImage& screen,
                                                       std::chrono::milliseconds timeout, const std::string& label);
    // Types the keys with xdotool: '\n' is Return, '\b' BackSpace.
    void type(const std::string& keys);
    // One key or chord as xdotool names it ("F11", "alt+Return").
    void press(const std::string& key);
    void moveAndResize(Size size);
    // Where the window lies on the display, and its window manager's frame.
    std::optional<window_driver::Region> onDisplay() { return x_.onDisplay(window()); }
    window_driver::Frame frame() { return x_.frameOf(window()); }
    void terminate() { game_->signal(SIGTERM); }
    bool running() { return game_->running(); }
    std::optional<int> waitForExit(std::chrono::milliseconds timeout) { return game_->waitForExit(timeout); }

    // Processor time the game has used, in clock ticks.
    long cpuTicks() const;
    // Each sound played, as "FILE STATUS", in order.
    std::vector<std::string> soundsPlayed() const;

private:
    using Comparison = window_driver::Difference (*)(const window_driver::RgbImage& window,
                                                     const window_driver::RgbImage& screen);
    window_driver::Difference waitUntil(Comparison compare, const window_driver::RgbImage& screen,
                                        std::chrono::milliseconds timeout, const std::string& label,
                                        std::optional<Size> windowSize);
    window_driver::WindowId window();
    void xdotool(const std::vector<std::string>& arguments);

    std::string display_;
    std::filesystem::path folder_;
    std::unique_ptr<window_driver::Process> game_;
    window_driver::XDisplay x_;
    window_driver::WindowId window_ = 0;
};

}  // namespace tavlo::window_test
