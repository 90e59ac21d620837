#pragma once
#include <cstdint>
#include <optional>

namespace tavlo {

// An amount rounded to whole hundredths, or empty for an amount that has no
// two-decimal form. An empty amount equals nothing, not even another empty
// one.
struct DecimalAmount {
    std::optional<int64_t> hundredths;

    friend bool operator==(const DecimalAmount& a, const DecimalAmount& b) {
        return a.hundredths && b.hundredths && *a.hundredths == *b.hundredths;
    }
};

// The amount times 100, to the nearest whole number (halfway to even);
// empty when the amount is not finite or its magnitude is 2^54 or more.
DecimalAmount RoundToCents(float amount);

// The whole number at the start of a line: blanks skipped, an optional
// sign, the digits up to the first other character, modulo 65536 as a
// signed 16-bit number; 0 when no digit follows.
int16_t ReadWholeNumber(const char* line);
// The whole number of a count-dollars line, which may be written after a
// dollar sign: blanks, then one "$" if there is one, then as
// ReadWholeNumber reads it ("$222" and "$ 222" are 222).
int16_t ReadDollars(const char* line);

// The whole numbers read from the last count-cents and count-dollars lines.
extern int16_t centsAnswer;
extern int16_t dollarsAnswer;

bool CentsAnswerIsRight();
bool DollarsAnswerIsRight();
bool DollarsAndCentsAnswerIsRight();

}  // namespace tavlo
