#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "process.h"
#include "temp_folder.h"
#include "x_display.h"

namespace tavlo::reliability {

using testing::TempFolder;

// The game in its window on a test display, started in a data folder with
// the given PATH and the game's other arguments, its standard error kept.
class WindowGame {
public:
    WindowGame(const std::string& display, const std::filesystem::path& dataFolder, const std::string& path,
               const std::vector<std::string>& arguments = {});

    pid_t pid() const { return game_->pid(); }
    // Whether its window appeared within the limit.
    bool waitForWindow(std::chrono::milliseconds limit);
    // Types X key names ("x", "1", "Return") into the window.
    bool type(const std::vector<std::string>& keys);
    // Whether it has been asleep, waiting, for a while within the limit.
    bool waitUntilWaiting(std::chrono::milliseconds limit);
    void requestClose();
    // Waits for the message box the game shows for a fault that ends it,
    // and closes it as its window manager would; whether there was one
    // with that title.
    bool closeMessageBox(std::chrono::milliseconds limit, const std::string& title = "Tavlo Penka cannot go on");
    void terminate() const;
    void signal(int number) const;
    std::optional<int> waitForEnd(std::chrono::milliseconds limit) { return game_->waitForExit(limit); }
    std::string errors() const;
    std::string describeWindows() { return display_ + ": " + x_.describeWindows(); }

private:
    std::string display_;
    TempFolder folder_;
    std::unique_ptr<testing::Process> game_;
    testing::XDisplay x_;
    std::optional<testing::WindowId> window_;
};

// A plany of the tests' own, put first on PATH: it writes its arguments and
// process number to a file, then sleeps for `seconds` (0 to end at once).
class FakePlayer {
public:
    explicit FakePlayer(int seconds);

    std::string path() const;  // a PATH with this player first
    bool waitUntilPlaying(std::chrono::milliseconds limit) const;
    std::string arguments() const;
    pid_t pid() const;

private:
    TempFolder folder_;
};

}  // namespace tavlo::reliability
