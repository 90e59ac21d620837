#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scoring/answer_check.h"

namespace tavlo {
namespace {

TEST(WholeNumberReading, ReadsLikeTheLineStartsWithANumber) {
    struct Case {
        const char* line;
        int16_t expected;
    };
    const Case cases[] = {
        {"25", 25},       {"  \t+25", 25},   {"025", 25},
        {"25 cents", 25}, {"25.9", 25},      {"25abc", 25},
        {"2 5", 2},       {"-37", -37},      {"- 5", 0},
        {"+", 0},         {"abc", 0},        {"", 0},
        {" ", 0},         {"  5", 5},        {"\n\v\f\r9", 9},
        {"32767", 32767}, {"32768", -32768}, {"65536", 0},
        {"65537", 1},     {"-32769", 32767}, {"99999999999999999999", -1},  // 10^20 is a multiple of 65536
    };
    for (const Case& c : cases) EXPECT_EQ(ReadWholeNumber(c.line), c.expected) << '"' << c.line << '"';
}

TEST(RoundToCents, RoundsTheExactSinglePrecisionValueHalfwayToEven) {
    struct Case {
        float amount;
        int64_t hundredths;
    };
    const Case cases[] = {
        {5.35F, 535},
        {5.345F, 534},
        {5.355F, 536},
        {5.125F, 512},
        {5.375F, 538},
        {5.625F, 562},
        {0.004F, 0},
        {-0.0F, 0},
        {0.0F, 0},
        {3.05F, 305},
        {301.25F, 30125},
        {-5.35F, -535},
        {1099511627776.0F, 109951162777600},  // 2^40
    };
    for (const Case& c : cases) {
        const DecimalAmount rounded = RoundToCents(c.amount);
        ASSERT_TRUE(rounded.hundredths) << c.amount;
        EXPECT_EQ(*rounded.hundredths, c.hundredths) << c.amount;
    }
}

TEST(RoundToCents, HasNoTwoDecimalFormForHugeOrNonFiniteAmounts) {
    const float none[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(), std::ldexp(1.0F, 54), -std::ldexp(1.0F, 60)};
    for (const float amount : none) EXPECT_FALSE(RoundToCents(amount).hundredths) << amount;
    EXPECT_TRUE(RoundToCents(std::nextafter(std::ldexp(1.0F, 54), 0.0F)).hundredths);
}

TEST(DecimalAmount, EmptyEqualsNothing) {
    EXPECT_EQ(DecimalAmount{535}, DecimalAmount{535});
    EXPECT_FALSE(DecimalAmount{535} == DecimalAmount{536});
    EXPECT_FALSE(DecimalAmount{} == DecimalAmount{});
    EXPECT_FALSE(DecimalAmount{} == DecimalAmount{0});
}

}  // namespace
}  // namespace tavlo
