// Money as Canadians write it: a dollar sign before the amount, and in
// French a decimal comma. Read through the real answer entry.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "flow/game_state.h"
#include "questions/answer_entry.h"
#include "scoring/answer_check.h"
#include "scripted_backend.h"

namespace tavlo {
namespace {

using testing::ExitCodeOf;
using testing::MachineFixture;

constexpr int kReturned = -1;
constexpr int kQuit = 1;

struct DollarsAndCents {
    std::optional<int64_t> hundredths;  // none: judged wrong, holding no amount
    int quit;
};

DollarsAndCents AnswerDollarsAndCents(const std::string& typed) {
    MachineFixture fixture(typed + "\r");
    questionKind = 2;
    AskDollarsAndCents();
    return {roundedAnswer.hundredths, ExitCodeOf(CheckQuit)};
}

TEST(MoneyReading, DollarsAndCentsTakeADollarSignBeforeAndADecimalComma) {
    struct Case {
        const char* typed;
        std::optional<int64_t> hundredths;
        int quit;
    };
    const Case cases[] = {
        {"$115.17", 11517, kReturned},
        {"$ 115.17", 11517, kReturned},
        {"  $115.17", 11517, kReturned},
        {"115,17", 11517, kReturned},
        {"115,1", 11510, kReturned},
        {"$115,17", 11517, kReturned},
        {"30,42 dollars", 3042, kReturned},
        {"-30,42", -3042, kReturned},
        // Only one dollar sign, and only before the number.
        {"$$5", std::nullopt, kReturned},
        {"-$5", std::nullopt, kReturned},
        {"$-5", -500, kReturned},
        // A comma is a decimal comma only before one or two digits and no
        // third: "1,234.5" reads as 1, as it did.
        {"1,234.5", 100, kReturned},
        {"30,425", 3000, kReturned},
        {"30,", 3000, kReturned},
        {",5", std::nullopt, kReturned},
        {"30, 42", 3000, kReturned},
        // What was right stays right.
        {"115.17", 11517, kReturned},
        {"115.17$", 11517, kReturned},
        {"115.17 dollars", 11517, kReturned},
        {"1.1517e2", 11517, kReturned},
        // A lone dollar sign holds no amount; "$0" is an amount, wrong, and
        // does not quit: only the 0 the hint asks for does.
        {"$", std::nullopt, kReturned},
        {"$0", 0, kReturned},
        {"$ 0.00", 0, kReturned},
        {"0", 0, kQuit},
        {"0,00", 0, kQuit},
        {"0$", 0, kQuit},
    };
    for (const Case& c : cases) {
        const DollarsAndCents read = AnswerDollarsAndCents(c.typed);
        EXPECT_EQ(read.hundredths, c.hundredths) << '"' << c.typed << '"';
        EXPECT_EQ(read.quit, c.quit) << '"' << c.typed << '"';
    }
}

TEST(MoneyReading, DollarsAndCentsAfterALineOfBlanksStillReadTheNextLine) {
    const DollarsAndCents read = AnswerDollarsAndCents("  \r$ 5,25");
    EXPECT_EQ(read.hundredths, 525);
    EXPECT_EQ(read.quit, kReturned);
}

TEST(MoneyReading, CountDollarsTakesADollarSignBeforeAndCountCentsDoesNot) {
    struct Case {
        const char* line;
        int16_t dollars;
        int16_t cents;
    };
    const Case cases[] = {
        {"$222", 222, 0},   {"$ 222", 222, 0}, {"  $222", 222, 0}, {"222", 222, 222},
        {"222$", 222, 222}, {"$$5", 0, 0},     {"-$5", 0, 0},      {"$-5", -5, 0},
        {"$", 0, 0},        {"22c", 22, 22},   {"2$2", 2, 2},      {"$22,5", 22, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadDollars(c.line), c.dollars) << '"' << c.line << '"';
        EXPECT_EQ(ReadWholeNumber(c.line), c.cents) << '"' << c.line << '"';
    }
}

}  // namespace
}  // namespace tavlo
