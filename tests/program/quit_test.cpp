/*
 * Checks when CheckQuit ends the program with code 1 and when it returns to its caller. For kinds
 * 0 and 1 the raw answerLine decides, and one space alone quits; for kind 2 the amount typed
 * decides, so those cases send keys through AskDollarsAndCents first and call CheckQuit
 * afterwards. Question and answer travel between the two in globals, and moneyAnswer outlasts the
 * fixture of the call that set it, which the no-number test relies on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "flow/game_state.h"
#include "questions/answer_entry.h"
#include "scripted_backend.h"

namespace tavlo {
namespace {

using testing::ExitCodeOf;
using testing::MachineFixture;

// Stands for a CheckQuit that came back instead of exiting.
constexpr int kReturned = -1;

TEST(CheckQuit, ALineOfOneSpaceQuitsCountCentsAndCountDollars) {
    struct Case {
        int16_t kind;
        const char* line;
        int expected;
    };
    const Case cases[] = {
        {0, " ", 1},        {1, " ", 1},         {0, "  ", kReturned}, {1, " 5", kReturned},
        {0, "", kReturned}, {1, "0", kReturned}, {0, "\t", kReturned}, {2, " ", kReturned},
    };
    for (const Case& c : cases) {
        MachineFixture fixture;
        questionKind = c.kind;
        std::strcpy(answerLine, c.line);
        // With no amount typed, kind 2 has nothing to judge, so its one-space case must return.
        moneyAnswerTyped = false;
        EXPECT_EQ(ExitCodeOf(CheckQuit), c.expected) << c.kind << " '" << c.line << "'";
        if (c.expected == 1) {
            EXPECT_EQ(fixture.backend.trace,
                      (std::vector<std::string>{R"({"op":"clearviewport"})", R"({"op":"closegraph"})",
                                                R"({"op":"exit","code":1})"}));
        }
    }
}

// The typed answer goes through the real number entry.
int AnswerDollarsAndCents(const std::string& keys) {
    MachineFixture fixture(keys + "\r");
    questionKind = 2;
    std::strcpy(answerLine, " ");  // a count-cents quit line must not count here
    AskDollarsAndCents();
    return ExitCodeOf(CheckQuit);
}

TEST(CheckQuit, AnAmountOfZeroQuitsCountDollarsAndCents) {
    struct Case {
        const char* typed;
        int expected;
    };
    // Zero is judged before rounding: 0.001 would round to 0.00 yet does not quit.
    const Case cases[] = {
        {"0", 1},           {"0.00", 1},          {"-0", 1},           {"+0.0", 1},        {"0e3", 1},
        {"  0 dollars", 1}, {"0.001", kReturned}, {"5.25", kReturned}, {"abc", kReturned}, {"1e-1", kReturned},
    };
    for (const Case& c : cases) EXPECT_EQ(AnswerDollarsAndCents(c.typed), c.expected) << c.typed;
}

TEST(CheckQuit, AnAnswerWithNoNumberNeverQuitsAndIsNeverRight) {
    moneyAnswer = 0.0F;  // as at start-up
    EXPECT_EQ(AnswerDollarsAndCents("oops"), kReturned);
    EXPECT_EQ(moneyAnswer, 0.0F);
    EXPECT_FALSE(roundedAnswer.hundredths);
    EXPECT_EQ(AnswerDollarsAndCents("5.35"), kReturned);
    EXPECT_EQ(roundedAnswer, DecimalAmount{535});
    EXPECT_EQ(AnswerDollarsAndCents("five"), kReturned);
    EXPECT_EQ(moneyAnswer, 5.35F);  // kept, but not judged again
    EXPECT_FALSE(roundedAnswer.hundredths);
}

TEST(CheckQuit, AnInfiniteAmountIsJudgedWrongAndDoesNotQuit) {
    // 1e39 is beyond the largest float, about 3.4e38, so it becomes infinite and gets no rounded
    // value.
    EXPECT_EQ(AnswerDollarsAndCents("1e39"), kReturned);
    EXPECT_FALSE(roundedAnswer.hundredths);
}

}  // namespace
}  // namespace tavlo
