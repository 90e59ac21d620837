// The window backend's command runner, which plays the game's sounds: a
// player that is missing or fails must not stop the game, and closing the
// window while a sound plays must end the game and the player with it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "fake_player.h"
#include "process.h"
#include "screen.h"
#include "sdl_backend.h"

namespace tavlo::reliability {
namespace {

using testing::FakePlayer;
using testing::ProcessExists;
using testing::WaitUntil;

using namespace std::chrono_literals;

constexpr auto kLimit = 10s;
constexpr int kShellNotFound = 127;
constexpr int kWindowClosed = 1;

// The backend over SDL's dummy video driver: a window that shows nothing,
// enough for the command runner and its event loop.
class DummyWindow {
public:
    DummyWindow() {
        if (!sdl_.ok()) return;
        std::string error;
        auto video = SdlVideo::Open(error);
        if (video) backend_ = std::make_unique<SdlBackend>(std::move(video));
    }

    SdlBackend* backend() { return backend_.get(); }

private:
    // SDL must be told its driver before it starts.
    struct DummyDriver {
        DummyDriver() { SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy"); }
    };
    DummyDriver driver_;
    SdlLibrary sdl_;
    std::unique_ptr<SdlBackend> backend_;
};

// Ends the test process when a command has not come back within kLimit:
// the runner blocks in SDL's event loop and cannot be abandoned.
class Watchdog {
public:
    explicit Watchdog(std::string command)
        : thread_([this, command = std::move(command)] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, kLimit, [this] { return finished_; })) {
                  std::fprintf(stderr, "%s did not come back within %lld s\n", command.c_str(),
                               static_cast<long long>(kLimit.count()));
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        {
            const std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

class CommandRunner : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(window_.backend()) << SDL_GetError(); }

    // The command's outcome: its status, or the code the program ended
    // with; nothing when it did not come back within kLimit.
    struct Outcome {
        std::optional<int> status;
        std::optional<int> programExit;
    };

    Outcome run(const std::string& command) {
        const Watchdog watchdog(command);
        Outcome outcome;
        try {
            outcome.status = window_.backend()->runCommand(command, View{screen_, std::nullopt});
        } catch (const ProgramExit& end) {
            outcome.programExit = end.code;
        }
        return outcome;
    }

    static void PushQuit() {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }

    DummyWindow window_;
    Screen screen_;
};

TEST_F(CommandRunner, AMissingPlayerComesBackWithTheShellsStatus) {
    const Outcome outcome = run("PATH=/nonexistent plany error.wav 2>/dev/null");
    EXPECT_EQ(outcome.status, kShellNotFound);
    EXPECT_FALSE(outcome.programExit);
}

TEST_F(CommandRunner, APlayerThatFailsComesBackWithItsStatus) {
    const Outcome outcome = run(std::string("'") + TAVLO_PLANY + "' /nonexistent/error.wav 2>/dev/null");
    ASSERT_TRUE(outcome.status);
    EXPECT_NE(*outcome.status, 0);
    EXPECT_EQ(run("exit 7").status, 7);
}

// dash runs a command line's last command in a child of its own, so the
// player is the shell's child, not the shell itself.
TEST_F(CommandRunner, ClosingTheWindowWhileThePlayerRunsEndsTheGameAndThePlayer) {
    const FakePlayer player(60);
    auto quitter = std::async(std::launch::async, [&] {
        const bool playing = player.waitUntilPlaying(kLimit);
        PushQuit();
        return playing;
    });
    const Outcome outcome = run("PATH='" + player.path() + "' plany error.wav");
    EXPECT_TRUE(quitter.get());
    EXPECT_EQ(outcome.programExit, kWindowClosed);
    const pid_t playerPid = player.pid();
    ASSERT_GT(playerPid, 0);
    const bool stopped = WaitUntil([&] { return !ProcessExists(playerPid); }, kLimit);
    if (!stopped) ::kill(playerPid, SIGKILL);  // started by this test: it must not outlive it
    EXPECT_TRUE(stopped) << "the player goes on after the game has ended";
}

}  // namespace
}  // namespace tavlo::reliability
