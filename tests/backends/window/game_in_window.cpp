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
using testing::Process;
using testing::ProcessSetup;

constexpr auto kWindowTimeout = 20s;
constexpr auto kToolTimeout = 20s;
constexpr const char* kTitle = "Tavlo Penka";

std::unique_ptr<Process> StartGame(const std::string& display, const fs::path& folder, const std::string& startTime,
                                   const std::optional<GameInWindow::Launch>& launch) {
    ProcessSetup game;
    game.arguments = {TAVLO_GAME};
    game.inheritEnvironment = false;
    game.setEnvironment = {
        {"DISPLAY", display},
        {"HOME", folder.string()},
        {"PATH", TAVLO_RECORDING_PLANY_DIR ":/usr/bin:/bin"},
        {"TAVLO_REAL_PLANY", TAVLO_PLANY},
        {"TAVLO_SOUND_LOG", (folder / "sounds").string()},
        // Sound goes to no device, and at once.
        {"SDL_AUDIODRIVER", "disk"},
        {"SDL_DISKAUDIOFILE", "/dev/null"},
        {"SDL_DISKAUDIODELAY", "1"},
    };
    if (startTime.empty()) {
        game.setEnvironment["ASAN_OPTIONS"] = testing::EnvironmentValue("ASAN_OPTIONS");
    } else {
        // The calendar starts at startTime and runs on; the clocks that
        // time delays are left alone.
        game.setEnvironment["LD_PRELOAD"] = TAVLO_LIBFAKETIME;
        game.setEnvironment["FAKETIME"] = "@" + startTime;
        game.setEnvironment["FAKETIME_DONT_FAKE_MONOTONIC"] = "1";
        // In a sanitized build the preloaded clock comes before the
        // sanitizer's run time, which it must be told to accept.
        game.setEnvironment["ASAN_OPTIONS"] = "verify_asan_link_order=0:" + testing::EnvironmentValue("ASAN_OPTIONS");
    }
    for (const char* name : {"LSAN_OPTIONS", "UBSAN_OPTIONS", "SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION"}) {
        if (std::getenv(name) != nullptr) game.setEnvironment[name] = testing::EnvironmentValue(name);
    }
    game.folder = TAVLO_DATA_DIR;
    if (launch) {
        game.arguments = launch->argv;
        game.folder = launch->workingDir;
        for (const auto& variable : launch->environment) {
            const size_t equals = variable.find('=');
            game.setEnvironment[variable.substr(0, equals)] = variable.substr(equals + 1);
        }
    }
    game.output = folder / "game-output";
    game.errors = game.output;
    return std::make_unique<Process>(game);
}

}  // namespace

GameInWindow::GameInWindow(const std::string& display, const fs::path& folder, const std::string& startTime,
                           const std::optional<Launch>& launch)
    : display_(display), folder_(folder), game_(StartGame(display, folder, startTime, launch)), x_(display) {
    window();
}

// SDL may make the window anew when it sets up a renderer (the game's way
// where a window has no pixels of its own): the window found first may have
// gone, and then the one that stays is found.
testing::WindowId GameInWindow::window() {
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

testing::Difference GameInWindow::waitUntilShows(const testing::RgbImage& screen, std::chrono::milliseconds timeout,
                                                 const std::string& label, std::optional<Size> windowSize) {
    return waitUntil(testing::CompareWindowWithScreen, screen, timeout, label, windowSize);
}

testing::Difference GameInWindow::waitUntilShowsFullScreen(const testing::RgbImage& screen,
                                                           std::chrono::milliseconds timeout,
                                                           const std::string& label) {
    const testing::Region display = x_.displaySize();
    return waitUntil(testing::CompareFullScreenWithScreen, screen, timeout, label, Size{display.width, display.height});
}

testing::Difference GameInWindow::waitUntil(Comparison compare, const testing::RgbImage& screen,
                                            std::chrono::milliseconds timeout, const std::string& label,
                                            std::optional<Size> windowSize) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    testing::Difference difference{0, 0, 1};
    std::optional<testing::RgbImage> seen;
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto capture = x_.capture(window())) {
            const bool sized =
                !windowSize || (capture->width == windowSize->width && capture->height == windowSize->height);
            difference = sized ? compare(*capture, screen)
                               : testing::Difference{capture->width, capture->height, capture->pixels.size()};
            if (difference.none()) return difference;
            seen = std::move(capture);
        }
        std::this_thread::sleep_for(2ms);
    }
    if (seen) testing::WritePng(folder_ / (label + "-window.png"), *seen);
    testing::WritePng(folder_ / (label + "-screen.png"), screen);
    return difference;
}

void GameInWindow::xdotool(const std::vector<std::string>& arguments) {
    ProcessSetup tool;
    tool.arguments = {TAVLO_XDOTOOL};
    tool.arguments.insert(tool.arguments.end(), arguments.begin(), arguments.end());
    tool.inheritEnvironment = false;
    tool.setEnvironment = {{"DISPLAY", display_}, {"PATH", "/usr/bin:/bin"}};
    tool.output = folder_ / "xdotool-output";
    tool.errors = tool.output;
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

void GameInWindow::press(const std::vector<std::string>& keys) {
    std::vector<std::string> arguments = {"key", "--window", std::to_string(window())};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    xdotool(arguments);
}

// Keys sent to a window that does not have the focus carry no auto-repeat:
// the window is given the focus first.
void GameInWindow::hold(const std::string& key, std::chrono::milliseconds time) {
    const std::string window = std::to_string(this->window());
    xdotool({"windowfocus", "--sync", window});
    xdotool({"keydown", "--window", window, key});
    std::this_thread::sleep_for(time);
    xdotool({"keyup", "--window", window, key});
}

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
