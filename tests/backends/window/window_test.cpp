// The real game in its window under a virtual X server, typed at with
// xdotool as a person types: what the window shows at each wait must be,
// pixel for pixel, what the headless runner draws for the same keys and the
// same calendar time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "fake_player.h"
#include "game_in_window.h"
#include "headless_run.h"
#include "missing_tool.h"
#include "picture_file.h"
#include "temp_folder.h"
#include "test_files.h"
#include "window_on_display.h"
#include "x_display.h"
#include "xvfb_server.h"

namespace tavlo::window_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::GameInWindow;
using testing::HeadlessRun;
using testing::RgbImage;

// 2026-01-01 00:00:00 UTC. The game reads the calendar once, as it starts,
// well within the first second.
constexpr int64_t kStartTime = 1767225600;
constexpr const char* kStartTimeText = "2026-01-01 00:00:00";
constexpr int kExitAfterQuit = 1;
constexpr int kHeadlessOutOfKeys = 3;
constexpr auto kScreenTimeout = 15s;
constexpr auto kExitTimeout = 15s;
constexpr int kQuestionsInAGame = 10;
// The bounds of the pause after a right answer as the window shows it: it
// is 1.5 s, and a loaded machine may take longer to draw and read back.
constexpr auto kShortestPause = 1400ms;
constexpr auto kLongestPause = 3s;

// What is typed at one wait of the game, and the sounds the stand-in player
// must have logged by the time the window shows that wait's screen.
struct Step {
    std::string label;
    std::string keys;
    std::vector<std::string> sounds;
};

// The title, "1" from the menu, ten count-cents questions answered right
// and wrong in turn (the first typed with a slip put right by Backspace),
// the report, and "4" for quit.
std::vector<Step> CountCentsGame(const std::vector<int>& amounts) {
    std::vector<Step> steps = {{"title", "x", {}}, {"menu", "1", {}}};
    std::vector<std::string> sounds;
    for (int question = 0; question < kQuestionsInAGame; ++question) {
        const bool right = question % 2 == 0;
        const std::string answer = std::to_string(right ? amounts[question] : amounts[question] + 1);
        const std::string name = "question-" + std::to_string(question + 1);
        steps.push_back({name, (question == 0 ? "5\b" : "") + answer + "\n", sounds});
        sounds.push_back(right ? "pianorol.wav 0" : "error.wav 0");
        // A right answer's feedback stays for its pause; a wrong one's waits
        // for a key.
        steps.push_back({name + (right ? "-right" : "-wrong"), right ? "" : "z", sounds});
    }
    steps.push_back({"report", "4", sounds});
    return steps;
}

std::string KeysOf(const std::vector<Step>& steps) {
    std::string keys;
    for (const auto& step : steps) keys += step.keys;
    return keys;
}

class Window : public testing::WindowOnDisplay {
protected:
    // The runner's screens for the keys, in a folder made anew.
    HeadlessRun headless(const std::string& keys) {
        const fs::path shots = folder_ / "headless-shots";
        fs::remove_all(shots);
        return testing::RunHeadless(keys, kStartTime, shots);
    }
    // The questions' coins and notes come from the calendar: a game whose
    // questions are compared needs it fixed. The title and the menu do not.
    enum class Clock { Fixed, AsItIs };
    // With the environment's variables over the game's own (see GameSetup).
    std::unique_ptr<GameInWindow> startGame(Clock clock, const std::map<std::string, std::string>& environment = {},
                                            const std::vector<std::string>& arguments = {}) {
        testing::GameSetup setup;
        setup.display = xvfb_->display();
        setup.arguments = arguments;
        setup.folder = folder_;
        if (clock == Clock::Fixed) setup.startTime = kStartTimeText;
        setup.environment = environment;
        return std::make_unique<GameInWindow>(setup);
    }

    // Whether the game's window comes to show the runner's screen within the
    // timeout; a failure says which screen and how the window differed.
    static bool Shows(GameInWindow& game, const RgbImage& screen, const std::string& label,
                      std::chrono::milliseconds timeout = kScreenTimeout) {
        const auto difference = game.waitUntilShows(screen, timeout, label);
        EXPECT_TRUE(difference.none()) << label << ": " << difference.describe();
        return difference.none();
    }
};

TEST_F(Window, PlaysACountCentsGameExactlyAsTheHeadlessRunnerDrawsIt) {
    TAVLO_REQUIRE_TOOL(fs::exists(TAVLO_LIBFAKETIME), "this test needs libfaketime (Debian package faketime)");
    // Wrong answers show the amounts: learn them from a game answered 0.
    std::string allWrong = "x1";
    for (int question = 0; question < kQuestionsInAGame; ++question) allWrong += "0\nz";
    const std::vector<int> amounts = headless(allWrong + "4").amountsShown();
    ASSERT_EQ(amounts.size(), kQuestionsInAGame);

    const std::vector<Step> steps = CountCentsGame(amounts);
    const HeadlessRun expected = headless(KeysOf(steps));
    ASSERT_EQ(expected.status, kExitAfterQuit);
    ASSERT_EQ(expected.shots.size(), steps.size()) << "one screen for each wait";
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        // Otherwise the next wait could not be told from this one.
        ASSERT_NE(expected.shots[i], expected.shots[i + 1]) << steps[i].label;
    }

    auto game = startGame(Clock::Fixed);
    using TimePoint = std::chrono::steady_clock::time_point;
    std::optional<TimePoint> correctShown;
    TimePoint rightAnswerSent;
    bool rightAnswerPending = false;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        const auto difference = game->waitUntilShows(expected.shots[i], kScreenTimeout, step.label);
        ASSERT_TRUE(difference.none()) << step.label << ": " << difference.describe();
        // The pause after a right answer, 1.5 s and the drawing of a
        // question. This test sees each screen some time after the window
        // shows it, later still on a busy machine, so the least pause is
        // counted from the answer's keys, which the game cannot have had
        // sooner, and the longest from the screen with "CORRECT" as seen.
        const auto shown = std::chrono::steady_clock::now();
        if (correctShown && rightAnswerPending) {
            const std::chrono::duration<double> sinceAnswer = shown - rightAnswerSent;
            const std::chrono::duration<double> sinceCorrect = shown - *correctShown;
            std::cout << step.label << " came " << sinceCorrect.count() << " s after CORRECT was seen, "
                      << sinceAnswer.count() << " s after the answer\n";
            EXPECT_GE(sinceAnswer, kShortestPause) << step.label;
            EXPECT_LE(sinceCorrect, kLongestPause) << step.label;
        }
        correctShown.reset();
        if (step.label.ends_with("-right")) {
            correctShown = shown;
        } else {
            rightAnswerPending = false;
        }
        if (i + 1 < steps.size() && steps[i + 1].label.ends_with("-right")) {
            rightAnswerSent = std::chrono::steady_clock::now();
            rightAnswerPending = true;
        }
        // The stand-in logs a sound once the player has ended: a feedback
        // screen already showing means the game waited for its sound.
        ASSERT_EQ(game->soundsPlayed(), step.sounds) << step.label;
        game->type(step.keys);
    }
    EXPECT_EQ(game->waitForExit(kExitTimeout), kExitAfterQuit);
}

// The amounts of the first questions of the count-cents game, learned from
// one answered wrong.
std::vector<int> CountCentsAmounts(const std::function<HeadlessRun(const std::string&)>& headless, int questions) {
    std::string allWrong = "x1";
    for (int question = 0; question < questions; ++question) allWrong += "0\nz";
    return headless(allWrong).amountsShown();
}

// Keys that come while the game is not waiting for a key or a line are
// dropped, and a held key acts once: an extra Enter after an answer, or one
// held down, neither answers the next question nor dismisses a correction.
TEST_F(Window, KeysPressedDuringTheFeedbackOrHeldDownDoNotAnswerTheNextQuestion) {
    const auto amounts = CountCentsAmounts([this](const std::string& keys) { return headless(keys); }, 3);
    ASSERT_EQ(amounts.size(), 3U);
    const std::string right1 = std::to_string(amounts[0]);
    const std::string wrong2 = std::to_string(amounts[1] + 1);
    const std::string right3 = std::to_string(amounts[2]);
    // What the game must take of what is typed below.
    const HeadlessRun expected = headless("x1" + right1 + "\n" + wrong2 + "\n\n" + right3 + "\n \n");
    ASSERT_EQ(expected.status, kExitAfterQuit);
    enum Shot { kTitle, kMenu, kQuestion1, kRight1, kQuestion2, kWrong2, kQuestion3, kRight3, kQuestion4 };
    ASSERT_EQ(expected.shots.size(), kQuestion4 + 1U);

    auto game = startGame(Clock::Fixed);
    const auto expectShows = [&](Shot shot, const std::string& label, std::chrono::milliseconds timeout) {
        return Shows(*game, expected.shots[shot], label, timeout);
    };
    ASSERT_TRUE(expectShows(kTitle, "title", kScreenTimeout));
    game->type("x");
    ASSERT_TRUE(expectShows(kMenu, "menu", kScreenTimeout));
    game->type("1");
    ASSERT_TRUE(expectShows(kQuestion1, "question-1", kScreenTimeout));

    // A digit held in an answer repeats, so the server's auto-repeat is on:
    // one Backspace does not empty the answer, forty do.
    game->hold("5", 1500ms);
    game->press({"BackSpace"});
    EXPECT_FALSE(game->waitUntilShows(expected.shots[kQuestion1], 1s, "held-digit").none()) << "no auto-repeat";
    game->press(std::vector<std::string>(40, "BackSpace"));
    ASSERT_TRUE(expectShows(kQuestion1, "question-1-emptied", kScreenTimeout));

    // Enter twice after a right answer.
    game->type(right1);
    game->press({"Return", "Return"});
    ASSERT_TRUE(expectShows(kQuestion2, "question-2", kScreenTimeout));
    std::this_thread::sleep_for(2500ms);
    ASSERT_TRUE(expectShows(kQuestion2, "question-2-still-waits", 1s));
    EXPECT_EQ(game->soundsPlayed(), (std::vector<std::string>{"pianorol.wav 0"}));

    // Enter twice after a wrong answer: the correction stays.
    game->type(wrong2);
    game->press({"Return", "Return"});
    ASSERT_TRUE(expectShows(kWrong2, "question-2-wrong", kScreenTimeout));
    std::this_thread::sleep_for(2500ms);
    ASSERT_TRUE(expectShows(kWrong2, "question-2-correction-stays", 1s));

    // Enter held at the correction goes on once; its repeats do not answer.
    game->hold("Return", 3s);
    ASSERT_TRUE(expectShows(kQuestion3, "question-3", kScreenTimeout));
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(expectShows(kQuestion3, "question-3-still-waits", 1s));

    // Enter held through a right answer's sound and pause.
    game->type(right3);
    game->hold("Return", 4s);
    ASSERT_TRUE(expectShows(kQuestion4, "question-4", kScreenTimeout));
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(expectShows(kQuestion4, "question-4-still-waits", 1s));
    EXPECT_EQ(game->soundsPlayed(), (std::vector<std::string>{"pianorol.wav 0", "error.wav 0", "pianorol.wav 0"}));

    game->type(" \n");
    EXPECT_EQ(game->waitForExit(kExitTimeout), kExitAfterQuit);
}

// The correction shows once the wrong answer's sound has played; a key
// pressed while the sound plays is dropped, so the correction stays until a
// key comes after it.
TEST_F(Window, AKeyPressedWhileTheSoundPlaysDoesNotDismissTheCorrection) {
    const auto amounts = CountCentsAmounts([this](const std::string& keys) { return headless(keys); }, 1);
    ASSERT_EQ(amounts.size(), 1U);
    const std::string wrong1 = std::to_string(amounts[0] + 1);
    const HeadlessRun expected = headless("x1" + wrong1 + "\n");
    enum Shot { kTitle, kMenu, kQuestion1, kWrong1 };
    ASSERT_EQ(expected.shots.size(), kWrong1 + 1U);

    // A sound that lasts 2 s, long enough to press keys in.
    const testing::FakePlayer player(2);
    auto game = startGame(Clock::Fixed, {{"PATH", player.path()}});
    const auto expectShows = [&](Shot shot, const std::string& label) {
        return Shows(*game, expected.shots[shot], label);
    };
    ASSERT_TRUE(expectShows(kTitle, "title"));
    game->type("x");
    ASSERT_TRUE(expectShows(kMenu, "menu"));
    game->type("1");
    ASSERT_TRUE(expectShows(kQuestion1, "question-1"));
    game->type(wrong1 + "\n");
    ASSERT_TRUE(game->pressDuringSound({"Return"}, kScreenTimeout)) << "the keys did not come during the sound";
    EXPECT_EQ(player.arguments(), "error.wav");
    ASSERT_TRUE(expectShows(kWrong1, "question-1-wrong"));
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(expectShows(kWrong1, "question-1-correction-stays"));
    game->terminate();
    EXPECT_EQ(game->waitForExit(kExitTimeout), kExitAfterQuit);
}

// A sound that is not played takes as long as it would have: an Enter
// typed twice at a wrong answer, the second a little after the first, is
// dropped as during the sound, and the correction stays.
TEST_F(Window, WithoutSoundAnEnterTypedTwiceAtAWrongAnswerDoesNotDismissTheCorrection) {
    const auto amounts = CountCentsAmounts([this](const std::string& keys) { return headless(keys); }, 1);
    ASSERT_EQ(amounts.size(), 1U);
    const std::string wrong1 = std::to_string(amounts[0] + 1);
    const HeadlessRun expected = headless("x1" + wrong1 + "\n");
    enum Shot { kTitle, kMenu, kQuestion1, kWrong1 };
    ASSERT_EQ(expected.shots.size(), kWrong1 + 1U);

    struct Silence {
        std::string label;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
    };
    const std::vector<Silence> silences = {
        {"--no-sound", {"--no-sound"}, {}},
        {"no player", {}, {{"PATH", testing::kPathWithoutPlayer}}},
    };
    for (const auto& silence : silences) {
        SCOPED_TRACE(silence.label);
        auto game = startGame(Clock::Fixed, silence.environment, silence.arguments);
        const auto expectShows = [&](Shot shot, const std::string& label) {
            return Shows(*game, expected.shots[shot], label);
        };
        ASSERT_TRUE(expectShows(kTitle, "title"));
        game->type("x");
        ASSERT_TRUE(expectShows(kMenu, "menu"));
        game->type("1");
        ASSERT_TRUE(expectShows(kQuestion1, "question-1"));
        game->type(wrong1);
        ASSERT_TRUE(game->waitUntilWaiting(kScreenTimeout));
        // The two Shift presses put the second Enter some 90 ms after the
        // first, after the game has begun the answer's sound; a modifier
        // alone is no key to the game.
        game->press({"Return", "Shift_L", "Shift_L", "Return"});
        ASSERT_TRUE(expectShows(kWrong1, "question-1-wrong"));
        std::this_thread::sleep_for(1s);
        ASSERT_TRUE(expectShows(kWrong1, "question-1-correction-stays"));
        game->terminate();
        EXPECT_EQ(game->waitForExit(kExitTimeout), kExitAfterQuit);
    }
}

// A child's burst of Enters, thirty in 1.8 s, on a question: the first
// answers it (empty, so wrong), and the rest, which go on long after the
// correction has come, leave it on the screen; a key after a rest goes on.
// The wrong answer's sound takes its length, played in real time or not
// played at all.
TEST_F(Window, ABurstOfEntersAfterAnEmptyAnswerLeavesTheCorrectionShown) {
    const HeadlessRun expected = headless("x1\n\n");
    enum Shot { kTitle, kMenu, kQuestion1, kWrong1, kQuestion2 };
    ASSERT_EQ(expected.shots.size(), kQuestion2 + 1U);

    struct Sound {
        std::string label;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
    };
    // The disk driver waits a device buffer's time (1024 frames at 22,050
    // Hz) for each buffer, as a sound card plays it.
    const std::vector<Sound> sounds = {
        {"played", {}, {{"SDL_DISKAUDIODELAY", "46"}}},
        {"--no-sound", {"--no-sound"}, {}},
    };
    for (const auto& sound : sounds) {
        SCOPED_TRACE(sound.label);
        auto game = startGame(Clock::Fixed, sound.environment, sound.arguments);
        const auto expectShows = [&](Shot shot, const std::string& label) {
            return Shows(*game, expected.shots[shot], label);
        };
        ASSERT_TRUE(expectShows(kTitle, "title"));
        game->type("x");
        ASSERT_TRUE(expectShows(kMenu, "menu"));
        game->type("1");
        ASSERT_TRUE(expectShows(kQuestion1, "question-1"));
        ASSERT_TRUE(game->waitUntilWaiting(kScreenTimeout));
        game->pressInABurst("Return", 30, 60ms);
        ASSERT_TRUE(expectShows(kWrong1, "question-1-wrong-after-the-burst"));
        std::this_thread::sleep_for(1s);
        ASSERT_TRUE(expectShows(kWrong1, "question-1-correction-stays"));
        game->press({"Return"});
        ASSERT_TRUE(expectShows(kQuestion2, "question-2"));
        game->terminate();
        EXPECT_EQ(game->waitForExit(kExitTimeout), kExitAfterQuit);
    }
}

// Without a sound device the build's player fails every sound alike: the
// game says so once, in the player's line, and goes on without sound.
TEST_F(Window, WithoutASoundDeviceTheGameSaysSoOnce) {
    // Three empty answers, each wrong, each with its sound.
    const std::string keys = "x1\nn\nn\nn";
    const HeadlessRun expected = headless(keys);
    ASSERT_EQ(expected.shots.size(), keys.size() + 1);

    auto game = startGame(Clock::Fixed, {{"PATH", testing::kPathWithThePlayer}, {"SDL_AUDIODRIVER", "no_such_driver"}});
    for (size_t i = 0; i < keys.size(); ++i) {
        ASSERT_TRUE(Shows(*game, expected.shots[i], "screen-" + std::to_string(i)));
        game->type(std::string(1, keys[i]));
    }
    ASSERT_TRUE(Shows(*game, expected.shots.back(), "question-4"));
    game->type(" \n");
    EXPECT_EQ(game->waitForExit(kExitTimeout), kExitAfterQuit);
    const std::vector<std::string> lines = testing::LinesOf(game->errors());
    ASSERT_EQ(lines.size(), 1U) << game->errors();
    EXPECT_TRUE(lines[0].starts_with("plany: error.wav: no audio device (")) << lines[0];
}

// Keys with no character go on at every press-any-key wait, and the
// keypad types digits with NumLock off, as the server starts.
TEST_F(Window, AnyKeyGoesOnAndTheKeypadTypesDigitsWithNumLockOff) {
    const auto amounts = CountCentsAmounts([this](const std::string& keys) { return headless(keys); }, 1);
    ASSERT_EQ(amounts.size(), 1U);
    const std::string right1 = std::to_string(amounts[0]);
    const std::string noCharacter(1, '\0');
    const HeadlessRun expected =
        headless(noCharacter + noCharacter + "1" + right1 + ".\n" + "0\n" + noCharacter + " \n");
    ASSERT_EQ(expected.status, kExitAfterQuit);
    enum Shot { kTitle, kMenu, kMenuAgain, kQuestion1, kRight1, kQuestion2, kWrong2, kQuestion3 };
    ASSERT_EQ(expected.shots.size(), kQuestion3 + 1U);

    // The keypad's keys as X names them with NumLock off.
    const char* const keypad[] = {"KP_Insert", "KP_End",   "KP_Down", "KP_Next", "KP_Left",
                                  "KP_Begin",  "KP_Right", "KP_Home", "KP_Up",   "KP_Prior"};
    std::vector<std::string> answer;
    for (const char digit : right1) answer.emplace_back(keypad[digit - '0']);
    answer.emplace_back("KP_Delete");

    auto game = startGame(Clock::Fixed);
    const auto expectShows = [&](Shot shot, const std::string& label) {
        return Shows(*game, expected.shots[shot], label);
    };
    ASSERT_TRUE(expectShows(kTitle, "title"));
    game->press({"Left"});
    ASSERT_TRUE(expectShows(kMenu, "menu"));
    game->press({"Left"});
    game->press({"KP_End"});
    ASSERT_TRUE(expectShows(kQuestion1, "question-1"));
    game->press(answer);
    game->press({"KP_Enter"});
    ASSERT_TRUE(expectShows(kQuestion2, "question-2"));
    game->press({"KP_Insert", "KP_Enter"});
    ASSERT_TRUE(expectShows(kWrong2, "question-2-wrong"));
    game->press({"F1"});
    ASSERT_TRUE(expectShows(kQuestion3, "question-3"));
    game->type(" \n");
    EXPECT_EQ(game->waitForExit(kExitTimeout), kExitAfterQuit);
}

TEST_F(Window, BlocksWithoutSpinningWhileTheMenuWaitsForAKey) {
    const HeadlessRun expected = headless("x");
    ASSERT_EQ(expected.status, kHeadlessOutOfKeys);
    ASSERT_EQ(expected.shots.size(), 2U) << "the title and the menu";

    auto game = startGame(Clock::AsItIs);
    const auto title = game->waitUntilShows(expected.shots[0], kScreenTimeout, "title");
    ASSERT_TRUE(title.none()) << title.describe();
    game->type("x");
    const auto menu = game->waitUntilShows(expected.shots[1], kScreenTimeout, "menu");
    ASSERT_TRUE(menu.none()) << menu.describe();
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    const long before = game->cpuTicks();
    std::this_thread::sleep_for(3s);
    const long used = game->cpuTicks() - before;
    RecordProperty("cpu_ticks_in_3_seconds", std::to_string(used));
    std::cout << "CPU while the menu waited 3 s: " << used << " ticks of 1/" << ticksPerSecond << " s\n";
    // Blocking uses none of it; a loop that polled for keys would use
    // nearly all 3 seconds.
    EXPECT_LT(used, ticksPerSecond / 10);

    game->type("4");
    EXPECT_EQ(game->waitForExit(kExitTimeout), kExitAfterQuit);
}

// The value of KEY= in the desktop entry.
std::string DesktopEntryValue(const fs::path& file, const std::string& key) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
    }
    return "";
}

// Docks match a window to its menu entry by the window's class: it must be
// the one the desktop entry names, whatever the game's SDL would call it.
TEST_F(Window, ItsClassIsTheOneTheDesktopEntryNames) {
    const std::string entryClass = DesktopEntryValue(TAVLO_DESKTOP_ENTRY, "StartupWMClass");
    EXPECT_EQ(entryClass, "tavlo-penka");
    const HeadlessRun expected = headless("x");
    ASSERT_EQ(expected.shots.size(), 2U) << "the title and the menu";
    for (const char* name : {"", "renamed"}) {
        SCOPED_TRACE(*name ? "SDL_VIDEO_X11_WMCLASS unset, binary copied as another name" : "as built");
        std::unique_ptr<GameInWindow> game;
        const testing::TempFolder copy;
        if (*name) {
            fs::copy_file(TAVLO_WINDOW_GAME, copy / name);
            fs::permissions(copy / name, fs::perms::owner_exec, fs::perm_options::add);
            testing::GameSetup setup;
            setup.display = xvfb_->display();
            setup.folder = folder_;
            setup.command = {(copy / name).string()};
            game = std::make_unique<GameInWindow>(setup);
        } else {
            game = startGame(Clock::AsItIs);
        }
        testing::XDisplay x(xvfb_->display());
        const auto windowClass = x.classOf(game->windowId());
        ASSERT_TRUE(windowClass.has_value()) << "the window has no WM_CLASS";
        EXPECT_EQ(windowClass->name, entryClass);
        EXPECT_EQ(windowClass->instance, entryClass);
        // A key sent while the game draws is dropped, as for a person: each
        // key waits for its screen.
        const auto title = game->waitUntilShows(expected.shots[0], kScreenTimeout, "title");
        ASSERT_TRUE(title.none()) << title.describe();
        game->type("x");
        const auto menu = game->waitUntilShows(expected.shots[1], kScreenTimeout, "menu");
        ASSERT_TRUE(menu.none()) << menu.describe();
        game->type("4");
        EXPECT_EQ(game->waitForExit(kExitTimeout), kExitAfterQuit);
    }
}

TEST_F(Window, ShowsTheScreenAtTheLargestWholeScaleCentredWhenResizedAndEndsWithCode1WhenClosed) {
    const HeadlessRun expected = headless("");
    ASSERT_EQ(expected.shots.size(), 1U) << "the title";
    const RgbImage& title = expected.shots[0];

    auto game = startGame(Clock::AsItIs);
    // At start, the largest whole scale that fits the 1280 x 1024 display.
    const auto atStart = game->waitUntilShows(title, kScreenTimeout, "start");
    ASSERT_TRUE(atStart.none()) << atStart.describe();
    using Size = GameInWindow::Size;
    // Scale 2 with bands above and below; scale 1 with bands all round;
    // a pixel short of scale 2 across.
    for (const Size size : {Size{1280, 1024}, Size{1000, 700}, Size{1279, 961}}) {
        const std::string label = std::to_string(size.width) + "x" + std::to_string(size.height);
        game->moveAndResize(size);
        const auto difference = game->waitUntilShows(title, kScreenTimeout, label, size);
        EXPECT_TRUE(difference.none()) << label << ": " << difference.describe();
    }

    game->terminate();
    EXPECT_EQ(game->waitForExit(kExitTimeout), kExitAfterQuit);
}

}  // namespace
}  // namespace tavlo::window_test

namespace tavlo::window_test {
namespace {

using testing::RgbImage;

// Started without XDG_DATA_HOME, the game looks for the teacher's own
// pictures under HOME: a quarter there takes the installed one's place on
// the title screen, the other four pictures staying as installed.
TEST_F(Window, ShowsTheTeachersOwnPictureInPlaceOfTheInstalledOne) {
    const HeadlessRun installed = headless("");
    ASSERT_EQ(installed.shots.size(), 1U) << "the title";
    const picture::Picture quarter = [] {
        std::ifstream in(fs::path(TAVLO_DATA_DIR) / "quarter.bgi", std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        return picture::DecodePicture(bytes);
    }();
    // Bands of every money colour, the size of the installed quarter.
    picture::Picture own{quarter.width, quarter.height, {}, picture::kMoneyPalette};
    for (int y = 0; y < own.height; ++y) {
        for (int x = 0; x < own.width; ++x) own.pixels.push_back(static_cast<uint8_t>((x / 6 + y / 6) % 16));
    }
    const fs::path ownFolder = folder_ / ".local" / "share" / "tavlo-penka" / "pictures";
    fs::create_directories(ownFolder);
    const std::vector<uint8_t> bytes = picture::EncodePicture(own);
    std::ofstream(ownFolder / "quarter.bgi", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    // The title puts the quarter at (360, 350).
    RgbImage expected = installed.shots[0];
    const EgaPalette palette = picture::ApplyPalette(picture::kMoneyPalette);
    for (int y = 0; y < own.height; ++y) {
        for (int x = 0; x < own.width; ++x) {
            expected.pixels[static_cast<size_t>(350 + y) * expected.width + 360 + x] = EgaToRgb(palette[own.at(x, y)]);
        }
    }
    ASSERT_NE(expected, installed.shots[0]);

    auto game = startGame(Clock::AsItIs);
    const auto title = game->waitUntilShows(expected, kScreenTimeout, "title-with-own-quarter");
    EXPECT_TRUE(title.none()) << title.describe();
    game->terminate();
    EXPECT_EQ(game->waitForExit(kExitTimeout), kExitAfterQuit);
}

// The window keeps the record in its HOME's state folder: a game of the
// questions asked for, reaching its report, and one whose window is closed
// at its question, recorded as quit.
TEST_F(Window, KeepsTheRecordOfAGameReportedAndOfOneClosedAtItsQuestion) {
    TAVLO_REQUIRE_TOOL(fs::exists(TAVLO_LIBFAKETIME), "this test needs libfaketime (Debian package faketime)");
    const std::vector<std::string> arguments = {"--questions", "1", "--player", "Ana"};
    // Each key once the window shows the screen the headless runner shows
    // at that wait.
    const auto play = [&](const std::vector<std::string>& keys, bool closeAtTheEnd) {
        const fs::path shots = folder_ / "headless-shots";
        fs::remove_all(shots);
        std::string allKeys;
        for (const auto& key : keys) allKeys += key;
        std::vector<std::string> headlessArguments = arguments;
        headlessArguments.push_back("--no-record");
        const HeadlessRun expected = testing::Play(
            testing::HeadlessGame(allKeys).at(kStartTime).withShotsIn(shots).withArguments(headlessArguments));
        ASSERT_EQ(expected.shots.size(), keys.size() + (closeAtTheEnd ? 1 : 0));
        auto game = startGame(Clock::Fixed, {}, arguments);
        for (size_t i = 0; i < keys.size(); ++i) {
            ASSERT_TRUE(Shows(*game, expected.shots[i], "wait " + std::to_string(i + 1)));
            game->type(keys[i]);
        }
        if (closeAtTheEnd) {
            ASSERT_TRUE(Shows(*game, expected.shots.back(), "the question"));
            game->requestClose();
        }
        EXPECT_EQ(game->waitForExit(kExitTimeout), kExitAfterQuit);
    };
    play({"x", "1", "0\n", "z", "4"}, false);
    play({"x", "2"}, true);
    const auto lines = testing::LinesOf(testing::ReadTextFile(folder_ / ".local/state/tavlo-penka/games.csv"));
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[0], "started,player,language,game,right,tried,percent,seconds,ended\r");
    // The calendar the game was given, in UTC, and on from there.
    for (const auto& line : {lines[1], lines[2]}) EXPECT_TRUE(line.starts_with("2026-01-01T00:")) << line;
    EXPECT_NE(lines[1].find(",Ana,en,cents,0,1,0,"), std::string::npos) << lines[1];
    EXPECT_TRUE(lines[1].ends_with(",report\r")) << lines[1];
    EXPECT_NE(lines[2].find(",Ana,en,dollars,0,0,,"), std::string::npos) << lines[2];
    EXPECT_TRUE(lines[2].ends_with(",quit\r")) << lines[2];
}

}  // namespace
}  // namespace tavlo::window_test
