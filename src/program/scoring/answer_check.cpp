#include "scoring/answer_check.h"

#include <cmath>

#include "questions/answer_entry.h"
#include "questions/denominations.h"

namespace tavlo {

int16_t centsAnswer = 0;
int16_t dollarsAnswer = 0;

namespace {

constexpr double kLargestRoundable = 18014398509481984.0;  // 2^54

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

DecimalAmount RoundToCents(float amount) {
    if (!std::isfinite(amount) || std::fabs(static_cast<double>(amount)) >= kLargestRoundable) return {};
    // A single-precision number times 100 is exact in double precision;
    // rint rounds halfway cases to even in the default rounding mode.
    const double hundredths = std::rint(static_cast<double>(amount) * 100.0);
    return {static_cast<int64_t>(hundredths)};
}

int16_t ReadWholeNumber(const char* line) {
    while (IsBlank(*line)) ++line;
    const bool negative = *line == '-';
    if (*line == '+' || *line == '-') ++line;
    uint16_t value = 0;
    for (; *line >= '0' && *line <= '9'; ++line)
        value = static_cast<uint16_t>(value * 10U + static_cast<unsigned>(*line - '0'));
    if (negative) value = static_cast<uint16_t>(0U - value);
    return static_cast<int16_t>(value);
}

int16_t ReadDollars(const char* line) {
    while (IsBlank(*line)) ++line;
    if (*line == '$') ++line;
    return ReadWholeNumber(line);
}

bool CentsAnswerIsRight() { return centsAnswer == centsAmount; }

bool DollarsAnswerIsRight() { return dollarsAnswer == dollarsAmount; }

bool DollarsAndCentsAnswerIsRight() { return roundedAnswer == roundedAmount; }

}  // namespace tavlo
