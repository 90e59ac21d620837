#include "game_in_window.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tavlo::window_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using window_driver::Process;
using window_driver::ProcessOptions;

constexpr auto kWindowTimeout = 20s;
constexpr auto kToolTimeout = 20s;
constexpr const char* kTitle = "Tavlo Penka";

std::unique_ptr<Process> StartGame(const std::string& display, const fs::path& folder, const std::string& startTime,
                                   const fs::path& dataFolder) {
    ProcessOptions game;
    game.argv = {TAVLO_GAME};
    game.environment = {
        "DISPLAY=" + display,
        "HOME=" + folder.string(),
        "PATH=" TAVLO_RECORDING_PLANY_DIR ":/usr/bin:/bin",
        "TAVLO_REAL_PLANY=" TAVLO_PLANY,
        "TAVLO_SOUND_LOG=" + (folder / "sounds").string(),
        // Sound goes to no device, and at once.
        "SDL_AUDIODRIVER=disk",
        "SDL_DISKAUDIOFILE=/dev/null",
        "SDL_DISKAUDIODELAY=1",
        // The calendar starts at startTime and runs on; the clocks that
        // time delays are left alone.
        "LD_PRELOAD=" TAVLO_LIBFAKETIME,
        "FAKETIME=@" + startTime,
        "FAKETIME_DONT_FAKE_MONOTONIC=1",
        // In a sanitized build the preloaded clock comes before the
        // sanitizer's run time, which it must be told to accept.
        "ASAN_OPTIONS=verify_asan_link_order=0:" + window_driver::EnvironmentValue("ASAN_OPTIONS"),
    };
    for (const char* name : {"LSAN_OPTIONS", "UBSAN_OPTIONS", "SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION"}) {
        if (std::getenv(name) != nullptr)
            game.environment.push_back(std::string(name) + "=" + window_driver::EnvironmentValue(name));
    }
    game.workingDir = dataFolder;
    game.outputFile = folder / "game-output";
    return std::make_unique<Process>(game);
}

}  // namespace

GameInWindow::GameInWindow(const std::string& display, const fs::path& folder, const std::string& startTime,
                           const fs::path& dataFolder)
    : display_(display), folder_(folder), game_(StartGame(display, folder, startTime, dataFolder)), x_(display) {
    window();
}

// SDL makes the window anew when it sets up its renderer: the window found
// first may have gone, and then the one that stays is found.
window_driver::WindowId GameInWindow::window() {
    if (window_ != 0 && x_.exists(window_)) return window_;
    const auto window = x_.waitForWindow(kTitle, kWindowTimeout, game_->pid());
    if (!window) {
        const auto ended = game_->waitForExit(0ms);
        throw std::runtime_error("the game's window did not appear; the game " +
                                 (ended ? "ended with " + std::to_string(*ended) : std::string("still runs")));
    }
    window_ = *window;
    return window_;
}

window_driver::Difference GameInWindow::waitUntilShows(const window_driver::RgbImage& screen,
                                                       std::chrono::milliseconds timeout, const std::string& label,
                                                       std::optional<Size> windowSize) {
    return waitUntil(window_driver::CompareWindowWithScreen, screen, timeout, label, windowSize);
}

window_driver::Difference GameInWindow::waitUntilShowsFullScreen(const window_driver::RgbImage& screen,
                                                                 std::chrono::milliseconds timeout,
                                                                 const std::string& label) {
    const window_driver::Region display = x_.displaySize();
    return waitUntil(window_driver::CompareFullScreenWithScreen, screen, timeout, label,
                     Size{display.width, display.height});
}

window_driver::Difference GameInWindow::waitUntil(Comparison compare, const window_driver::RgbImage& screen,
                                                  std::chrono::milliseconds timeout, const std::string& label,
                                                  std::optional<Size> windowSize) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    window_driver::Difference difference{0, 0, 1};
    std::optional<window_driver::RgbImage> seen;
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto capture = x_.capture(window())) {
            const bool sized =
                !windowSize || (capture->width == windowSize->width && capture->height == windowSize->height);
            difference = sized ? compare(*capture, screen)
                               : window_driver::Difference{capture->width, capture->height, capture->pixels.size()};
            if (difference.none()) return difference;
            seen = std::move(capture);
        }
        std::this_thread::sleep_for(2ms);
    }
    if (seen) window_driver::WritePng(folder_ / (label + "-window.png"), *seen);
    window_driver::WritePng(folder_ / (label + "-screen.png"), screen);
    return difference;
}

void GameInWindow::xdotool(const std::vector<std::string>& arguments) {
    ProcessOptions tool;
    tool.argv = {TAVLO_XDOTOOL};
    tool.argv.insert(tool.argv.end(), arguments.begin(), arguments.end());
    tool.environment = {"DISPLAY=" + display_, "PATH=/usr/bin:/bin"};
    tool.outputFile = folder_ / "xdotool-output";
    Process process(tool);
    const auto exitCode = process.waitForExit(kToolTimeout);
    // A key that ends the game closes the window before xdotool has sent
    // the key's release, and xdotool then fails. Only a failure while the
    // window is still there is one.
    if (exitCode != 0 && x_.exists(window_)) throw std::runtime_error("xdotool failed; see xdotool-output");
}

void GameInWindow::type(const std::string& keys) {
    const std::string window = std::to_string(this->window());
    std::string text;
    const auto typeText = [&] {
        if (!text.empty()) xdotool({"type", "--window", window, "--delay", "20", text});
        text.clear();
    };
    for (const char key : keys) {
        if (key != '\n' && key != '\b') {
            text += key;
            continue;
        }
        typeText();
        xdotool({"key", "--window", window, key == '\n' ? "Return" : "BackSpace"});
    }
    typeText();
}

void GameInWindow::press(const std::string& key) { xdotool({"key", "--window", std::to_string(window()), key}); }

void GameInWindow::moveAndResize(Size size) {
    const std::string window = std::to_string(this->window());
    // At the display's top-left corner the window stays on the screen,
    // where all of it can be read back.
    xdotool({"windowmove", window, "0", "0"});
    xdotool({"windowsize", window, std::to_string(size.width), std::to_string(size.height)});
}

long GameInWindow::cpuTicks() const {
    std::ifstream statFile("/proc/" + std::to_string(game_->pid()) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // The fields after the name in parentheses, which may hold spaces:
    // state is the 3rd field, utime the 14th and stime the 15th.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int number = 3; number < 14; ++number) fields >> field;
    long userTicks = 0;
    long systemTicks = 0;
    fields >> userTicks >> systemTicks;
    return userTicks + systemTicks;
}

std::vector<std::string> GameInWindow::soundsPlayed() const {
    std::ifstream log(folder_ / "sounds");
    std::vector<std::string> sounds;
    for (std::string line; std::getline(log, line);) sounds.push_back(line);
    return sounds;
}

}  // namespace tavlo::window_test
