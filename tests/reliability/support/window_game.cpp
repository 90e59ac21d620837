#include "window_game.h"

#include <csignal>
#include <fstream>
#include <thread>

#include "test_files.h"

namespace tavlo::reliability {
namespace {

using testing::ProcessSetup;
using testing::ReadTextFile;
using testing::RunToEnd;
using testing::WaitUntil;

constexpr const char* kTitle = "Tavlo Penka";
constexpr std::chrono::seconds kToolLimit{10};
// Asleep in every sample over this long: waiting for an event.
constexpr std::chrono::milliseconds kQuietSpell{200};

char ProcessState(pid_t pid) {
    const std::string stat = ReadTextFile("/proc/" + std::to_string(pid) + "/stat");
    // The name in parentheses may itself contain ')', so the last one is taken: in "42 (a) b) S 1"
    // the state is two characters after it, 'S'. Text too short to hold a state gives '?', which
    // waitUntilWaiting counts as not asleep.
    const size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() ? stat[end + 2] : '?';
}

}  // namespace

WindowGame::WindowGame(const std::string& display, const std::filesystem::path& dataFolder, const std::string& path,
                       const std::vector<std::string>& arguments)
    : display_(display), x_(display) {
    ProcessSetup setup;
    setup.arguments = {TAVLO_WINDOW_GAME};
    setup.arguments.insert(setup.arguments.end(), arguments.begin(), arguments.end());
    setup.folder = dataFolder;
    setup.setEnvironment = {{"DISPLAY", display}, {"PATH", path}, {"SDL_VIDEODRIVER", "x11"}};
    setup.unsetEnvironment = {"WAYLAND_DISPLAY"};
    // folder_ is declared before game_ and so destroyed after it, which keeps this file's folder
    // in place as long as the process object.
    setup.errors = folder_ / "errors";
    game_ = std::make_unique<testing::Process>(setup);
}

bool WindowGame::waitForWindow(std::chrono::milliseconds limit) {
    window_ = x_.waitForWindow(kTitle, limit, pid());
    return window_.has_value();
}

bool WindowGame::type(const std::vector<std::string>& keys) {
    if (!window_) return false;
    ProcessSetup focus;
    focus.arguments = {"xdotool", "windowfocus", std::to_string(*window_)};
    focus.setEnvironment = {{"DISPLAY", display_}};
    ProcessSetup keyPresses = focus;
    keyPresses.arguments = {"xdotool", "key", "--delay", "30"};
    keyPresses.arguments.insert(keyPresses.arguments.end(), keys.begin(), keys.end());
    // The key command names no window and goes to whichever has the focus, so focusing must come
    // first.
    const auto focused = RunToEnd(focus, kToolLimit);
    const auto typed = RunToEnd(keyPresses, kToolLimit);
    if (focused == 0 && typed == 0) return true;
    std::fprintf(stderr, "xdotool: focus %d, keys %d, game %s\n", focused.value_or(-1), typed.value_or(-1),
                 game_->running() ? "running" : "ended");
    return false;
}

bool WindowGame::waitUntilWaiting(std::chrono::milliseconds limit) {
    // Counting starts at the call, so even a game already asleep must stay so for 200 ms; any
    // sample in another state restarts the count.
    auto asleepSince = std::chrono::steady_clock::now();
    return WaitUntil(
        [&] {
            const auto now = std::chrono::steady_clock::now();
            if (ProcessState(pid()) != 'S') asleepSince = now;
            return now - asleepSince >= kQuietSpell;
        },
        limit);
}

void WindowGame::requestClose() {
    if (window_) x_.requestClose(*window_);
}

bool WindowGame::closeMessageBox(std::chrono::milliseconds limit, const std::string& title) {
    // Searched by title alone, and kept out of window_, which still names the game's own window.
    const auto box = x_.waitForWindow(title, limit);
    if (box) x_.requestClose(*box);
    return box.has_value();
}

void WindowGame::terminate() const { game_->signal(SIGTERM); }

void WindowGame::signal(int number) const { game_->signal(number); }

std::string WindowGame::errors() const { return ReadTextFile(folder_ / "errors"); }

FakePlayer::FakePlayer(int seconds) {
    const auto script = folder_ / "plany";
    // The arguments are written before the process number, so once waitUntilPlaying sees the
    // number, arguments() is complete. exec keeps the shell's process number, so pid() names the
    // sleep itself.
    std::ofstream(script) << "#!/bin/sh\n"
                          << "echo \"$*\" > '" << (folder_ / "arguments").string() << "'\n"
                          << "echo $$ > '" << (folder_ / "pid").string() << "'\n"
                          << "exec sleep " << seconds << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
}

std::string FakePlayer::path() const { return folder_.path().string() + ":/usr/bin:/bin"; }

bool FakePlayer::waitUntilPlaying(std::chrono::milliseconds limit) const {
    // The shell creates the file before echo fills it, so the test is for content, not existence.
    return WaitUntil([this] { return !ReadTextFile(folder_ / "pid").empty(); }, limit);
}

std::string FakePlayer::arguments() const {
    std::string text = ReadTextFile(folder_ / "arguments");
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

pid_t FakePlayer::pid() const {
    const std::string text = ReadTextFile(folder_ / "pid");
    return text.empty() ? -1 : static_cast<pid_t>(std::stol(text));
}

}  // namespace tavlo::reliability
