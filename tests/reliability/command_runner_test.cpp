// The window backend's command runner, which plays the game's sounds: a
// player that is missing or fails must not stop the game, and closing the
// window while a sound plays must end the game and the player with it. And
// its key waits, which drop the keys that came before them.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/types.h>

#include <sys/stat.h>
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
#include <vector>

#include "fake_player.h"
#include "process.h"
#include "screen.h"
#include "sdl_backend.h"
#include "sound_length.h"
#include "temp_folder.h"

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

// The length of a sound that is not played, from its WAV header.
std::vector<uint8_t> WavHeader(uint32_t byteRate, uint32_t dataBytes, bool listChunkFirst = false) {
    std::vector<uint8_t> bytes;
    const auto text = [&](const char* name) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(name[i]));
    };
    const auto le = [&](uint32_t value, int count) {
        for (int i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    text("RIFF");
    le(36 + dataBytes, 4);
    text("WAVE");
    if (listChunkFirst) {
        // An odd size, padded to an even one.
        text("LIST");
        le(3, 4);
        text("abc");
    }
    text("fmt ");
    le(16, 4);
    le(1, 2);             // PCM
    le(1, 2);             // one channel
    le(byteRate / 2, 4);  // samples a second
    le(byteRate, 4);
    le(2, 2);
    le(16, 2);
    text("data");
    le(dataBytes, 4);
    return bytes;
}

TEST(SoundLength, ComesFromTheFormatAndDataChunksAndIsAtMostThreeSeconds) {
    using std::chrono::milliseconds;
    struct Case {
        const char* label;
        std::vector<uint8_t> header;
        uint64_t fileSize;
        milliseconds length;
    };
    const std::vector<uint8_t> halfSecond = WavHeader(44100, 22050);
    const std::vector<Case> cases = {
        {"half a second", halfSecond, halfSecond.size() + 22050, milliseconds(500)},
        {"after a chunk of odd size", WavHeader(44100, 22050, true), 22050 + 60, milliseconds(500)},
        {"data longer than the file", WavHeader(44100, 441000), 44 + 4410, milliseconds(100)},
        {"longer than 3 s", WavHeader(8000, 80000), 44 + 80000, milliseconds(3000)},
        {"no data chunk", std::vector<uint8_t>(halfSecond.begin(), halfSecond.end() - 8), 36, milliseconds(0)},
        {"a byte rate of 0", WavHeader(0, 22050), 44 + 22050, milliseconds(0)},
        {"not RIFF", std::vector<uint8_t>(44, 'x'), 44, milliseconds(0)},
        {"cut off", std::vector<uint8_t>(halfSecond.begin(), halfSecond.begin() + 30), 30, milliseconds(0)},
        {"empty", {}, 0, milliseconds(0)},
    };
    for (const auto& c : cases) EXPECT_EQ(WavLength(c.header, c.fileSize), c.length) << c.label;
}

// What is not a regular file is not opened to wait on: a FIFO in the
// sound's place would hold the game up.
TEST(SoundLength, OfAFileThatIsNotThereOrNotARegularFileIsZero) {
    const testing::TempFolder folder;
    const std::string fifo = (folder.path() / "error.wav").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(SoundLengthOf("plany " + fifo).count(), 0);
    EXPECT_EQ(SoundLengthOf("plany " + (folder.path() / "missing.wav").string()).count(), 0);
    EXPECT_EQ(SoundLengthOf("plany " + folder.path().string()).count(), 0);
}

SDL_Event KeyDown(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return event;
}

// A key still in SDL's queue as a wait for keys begins was pressed during
// the drawing, a sound or a pause, not at this screen: it is let go before
// the wait takes keys, and the first key read is the one pressed after.
TEST_F(CommandRunner, AWaitForKeysDropsTheKeysQueuedBeforeIt) {
    const Watchdog watchdog("a wait for keys");
    SdlBackend& backend = *window_.backend();
    for (const WaitKind kind : {WaitKind::Key, WaitKind::Line, WaitKind::Number}) {
        SDL_Event early = KeyDown(SDLK_ESCAPE);
        SDL_PushEvent(&early);
        backend.beginWait(kind, View{screen_, std::nullopt});
        SDL_Event pressed = KeyDown(SDLK_RETURN);
        SDL_PushEvent(&pressed);
        EXPECT_EQ(backend.nextKey(View{screen_, std::nullopt}), 13) << static_cast<int>(kind);
        backend.endWait();
    }
}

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
