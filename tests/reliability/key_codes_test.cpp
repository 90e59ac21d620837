// Every key code, 0 to 255, at each kind of wait the game has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_run.h"

namespace tavlo::reliability {
namespace {

using testing::HeadlessGame;
using testing::HeadlessRun;
using testing::Play;

using testing::Field;

constexpr char kEscape = 27;
constexpr int kUserEnded = 1;
constexpr int kOutOfKeys = 3;

std::string KeyName(int key) { return "key " + std::to_string(key); }

std::vector<int> KeysRead(const HeadlessRun& run) {
    std::vector<int> keys;
    for (const auto& line : run.calls("getch")) keys.push_back(std::stoi(Field(line, "key")));
    return keys;
}

// How often the text was drawn in a colour that shows, not to rub it out.
size_t Count(const HeadlessRun& run, const std::string& text) {
    size_t count = 0;
    for (const auto& line : run.calls("outtextxy")) count += Field(line, "text") == text && Field(line, "color") != "0";
    return count;
}

// The headless runner reads a line feed in its key file as Enter.
int Delivered(int key) { return key == 10 ? 13 : key; }

bool IsMenuChoice(int key) { return key >= '1' && key <= '4'; }

// Esc at the title ends the program; a menu choice there is taken as the
// menu's; any other key leads to the menu, where '4' here ends it.
TEST(KeyCodes, AtTheTitleOnlyEscEndsAndAChoiceKeyIsTheMenusChoice) {
    for (int key = 0; key < 256; ++key) {
        SCOPED_TRACE(KeyName(key));
        const HeadlessRun run = Play(HeadlessGame(std::string(1, static_cast<char>(key)) + "4"));
        ASSERT_FALSE(KeysRead(run).empty());
        EXPECT_EQ(KeysRead(run)[0], Delivered(key));
        if (key == kEscape) {
            EXPECT_EQ(run.status, kUserEnded);
            EXPECT_EQ(Count(run, "MAKE A CHOICE"), 0U);
        } else if (key == '4') {
            EXPECT_EQ(run.status, kUserEnded);
            EXPECT_EQ(KeysRead(run).size(), 1U);
        } else if (IsMenuChoice(key)) {
            EXPECT_EQ(run.status, kOutOfKeys);  // the '4' went into the answer
            EXPECT_EQ(KeysRead(run).size(), 1U);
        } else {
            EXPECT_EQ(run.status, kUserEnded);
            EXPECT_EQ(KeysRead(run), (std::vector<int>{Delivered(key), '4'}));
        }
    }
}

TEST(KeyCodes, AtTheMenuEveryKeyButTheFourChoicesIsIgnored) {
    std::string keys = "x";
    std::vector<int> expected;
    for (int key = 0; key < 256; ++key) {
        if (IsMenuChoice(key)) continue;
        keys += static_cast<char>(key);
        expected.push_back(Delivered(key));
    }
    const HeadlessRun run = Play(HeadlessGame(keys + "4"));
    expected.insert(expected.begin(), 'x');
    expected.push_back('4');
    EXPECT_EQ(run.status, kUserEnded);
    EXPECT_EQ(KeysRead(run), expected);
    EXPECT_EQ(Count(run, "MAKE A CHOICE"), 1U);
    EXPECT_EQ(run.find(R"("op":"open")", run.find("MAKE A CHOICE")), run.trace.size()) << "a game started";
}

TEST(KeyCodes, EachOfTheFourChoicesActs) {
    const std::pair<char, const char*> choices[] = {
        {'1', "HOW MANY CENTS?"}, {'2', "HOW MANY DOLLARS?"}, {'3', "HOW MANY DOLLARS AND CENTS?"}};
    for (const auto& [choice, question] : choices) {
        SCOPED_TRACE(choice);
        const HeadlessRun run = Play(HeadlessGame(std::string("x") + choice));
        EXPECT_EQ(run.status, kOutOfKeys);
        EXPECT_EQ(Count(run, question), 1U);
    }
    const HeadlessRun quit = Play(HeadlessGame("x4"));
    EXPECT_EQ(quit.status, kUserEnded);
    EXPECT_EQ(quit.trace.back(), R"({"op":"exit","code":1})");
}

// Ten wrong answers to a count cents game, each followed by one key at its
// press-any-key wait; the report's wait then finds the keys ended.
TEST(KeyCodes, AfterAWrongAnswerEveryKeyButEscGoesOnToTheNextQuestion) {
    std::vector<int> keys;
    for (int key = 0; key < 256; ++key) {
        if (key != kEscape) keys.push_back(key);
    }
    for (size_t first = 0; first < keys.size(); first += 10) {
        const std::vector<int> game(keys.begin() + static_cast<long>(first),
                                    keys.begin() + static_cast<long>(std::min(first + 10, keys.size())));
        SCOPED_TRACE(KeyName(game.front()) + " to " + std::to_string(game.back()));
        std::string script = "x1";
        for (const int key : game) script += std::string("\r") + static_cast<char>(key);
        const HeadlessRun run = Play(HeadlessGame(script));
        EXPECT_EQ(run.status, kOutOfKeys);
        std::vector<int> expected = {'x', '1'};
        for (const int key : game) expected.push_back(Delivered(key));
        EXPECT_EQ(KeysRead(run), expected);
        // Each key led to the next question, or after the tenth to the report.
        EXPECT_EQ(Count(run, "HOW MANY CENTS?"), std::min<size_t>(game.size() + 1, 10));
        EXPECT_EQ(Count(run, "YOU TRIED 10 QUESTIONS."), game.size() == 10 ? 1U : 0U);
    }
    const HeadlessRun escape = Play(HeadlessGame(std::string("x1\r") + kEscape));
    EXPECT_EQ(escape.status, kUserEnded);
    EXPECT_EQ(Count(escape, "HOW MANY CENTS?"), 1U);
}

// Every key but the two line ends, typed into one answer.
std::string EveryKeyButLineEnds() {
    std::string keys;
    for (int key = 0; key < 256; ++key) {
        if (key != 10 && key != 13) keys += static_cast<char>(key);
    }
    return keys;
}

std::string Printable() {
    std::string printable;
    for (char c = 32; c <= 126; ++c) printable += c;
    return printable;
}

struct TypedAnswer {
    const char* name;
    std::string keys;
    std::string stored;
};

TEST(KeyCodes, LineEntryStoresThePrintableKeysAndIgnoresTheRest) {
    const TypedAnswer cases[] = {
        {"every key code", EveryKeyButLineEnds() + "\r", Printable()},
        {"backspace edits", "12\b5x\b\r", "15"},
        {"backspace on an empty line", "\b\b7\r", "7"},
        {"line feed ends the line", "42\n", "42"},
        {"Latin-1 letters are not typed",
         "\xe9\xa3"
         "a\r",
         "a"},
    };
    for (const TypedAnswer& c : cases) {
        SCOPED_TRACE(c.name);
        const HeadlessRun run = Play(HeadlessGame("x1" + c.keys));
        const auto lines = run.calls("readline");
        ASSERT_EQ(lines.size(), 1U);
        EXPECT_EQ(Field(lines[0], "line"), c.stored);
        EXPECT_EQ(run.status, kOutOfKeys);  // at the wait after the (wrong) answer
        EXPECT_EQ(run.texts().back(), "Press any key to continue or ESC to exit.");
    }
}

TEST(KeyCodes, NumberEntryReadsTheNumberFromThePrintableKeys) {
    const TypedAnswer cases[] = {
        // The line starts with a blank, then "!": no number in it.
        {"every key code", EveryKeyButLineEnds() + "\r", " "},
        {"other codes among the digits",
         std::string("\x01"
                     "1\x7f"
                     "2.\x80"
                     "5\x1b\r",
                     9),
         "12.5"},
        {"backspace edits", "12\b5x\b\r", "15"},
    };
    for (const TypedAnswer& c : cases) {
        SCOPED_TRACE(c.name);
        const HeadlessRun run = Play(HeadlessGame("x3" + c.keys));
        const auto numbers = run.calls("readnumber");
        ASSERT_EQ(numbers.size(), 1U);
        EXPECT_EQ(Field(numbers[0], "text"), c.stored);
        EXPECT_EQ(run.status, kOutOfKeys);
        EXPECT_EQ(run.texts().back(), "Press any key to continue or ESC to exit.");
    }
}

}  // namespace
}  // namespace tavlo::reliability
