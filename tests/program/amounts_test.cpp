#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "flow/game_state.h"
#include "questions/denominations.h"
#include "scoring/answer_check.h"

namespace tavlo {
namespace {

// The face values in hundredths, apart from the tables' own constants.
constexpr int64_t kCoinHundredths[] = {25, 10, 5, 1};
constexpr int64_t kDollarHundredths[] = {10000, 5000, 2000, 1000, 500, 100, 200};

float MoneyAmountOf(std::initializer_list<int> dollarDraws, std::initializer_list<int> coinDraws) {
    questionKind = 2;
    moneyAmount = 0.0F;
    for (const int draw : dollarDraws) AddToAmount(dollarDenominations[draw - 1]);
    for (const int draw : coinDraws) AddToAmount(centCoins[draw - 1]);
    return moneyAmount;
}

TEST(MoneyAmount, EveryDrawSequenceRoundsToTheExactSumInHundredths) {
    questionKind = 2;
    double largestError = 0.0;
    for (int sequence = 0; sequence < 7 * 7 * 7 * 4 * 4 * 4 * 4 * 4; ++sequence) {
        int rest = sequence;
        int64_t exact = 0;
        moneyAmount = 0.0F;
        for (int i = 0; i < 3; ++i, rest /= 7) {
            AddToAmount(dollarDenominations[rest % 7]);
            exact += kDollarHundredths[rest % 7];
        }
        for (int i = 0; i < 5; ++i, rest /= 4) {
            AddToAmount(centCoins[rest % 4]);
            exact += kCoinHundredths[rest % 4];
        }
        const DecimalAmount rounded = RoundToCents(moneyAmount);
        ASSERT_EQ(rounded, DecimalAmount{exact}) << "sequence " << sequence;
        largestError = std::fmax(largestError, std::fabs(static_cast<double>(moneyAmount) - exact / 100.0));
    }
    EXPECT_LE(largestError, std::ldexp(1.0, -14));
}

TEST(MoneyAmount, EdgeSumsHoldTheirExactSinglePrecisionValues) {
    struct Case {
        std::initializer_list<int> dollars;
        std::initializer_list<int> coins;
        double expected;
        int64_t hundredths;
    };
    const Case cases[] = {
        {{6, 6, 6}, {4, 4, 4, 4, 4}, 3.0499999523162841796875, 305},  // three loonies, five cents
        {{1, 1, 1}, {1, 1, 1, 1, 1}, 301.25, 30125},                  // three $100, five quarters
        {{6, 6, 6}, {2, 2, 2, 2, 2}, 3.499999523162841796875, 350},   // three loonies, five dimes
        {{1, 1, 1}, {4, 4, 4, 4, 4}, 300.050048828125, 30005},        // three $100, five cents
    };
    for (const Case& c : cases) {
        const float amount = MoneyAmountOf(c.dollars, c.coins);
        EXPECT_EQ(static_cast<double>(amount), c.expected);
        EXPECT_EQ(RoundToCents(amount), DecimalAmount{c.hundredths});
    }
}

TEST(WholeAmounts, AddUpInTheirOwnUnits) {
    questionKind = 0;
    centsAmount = 0;
    for (int i = 0; i < 6; ++i) AddToAmount(centCoins[0]);
    EXPECT_EQ(centsAmount, 150);
    questionKind = 1;
    dollarsAmount = 0;
    for (int i = 0; i < 6; ++i) AddToAmount(dollarDenominations[0]);
    EXPECT_EQ(dollarsAmount, 600);
    dollarsAmount = 0;
    for (int i = 0; i < 6; ++i) AddToAmount(dollarDenominations[5]);
    EXPECT_EQ(dollarsAmount, 6);
}

}  // namespace
}  // namespace tavlo
