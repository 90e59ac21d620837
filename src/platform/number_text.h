#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace tavlo {

struct ScannedNumber {
    size_t length = 0;  // characters that form the number
    float value = 0.0F;
};

// The decimal number at the start of text: an optional sign, digits with an
// optional point and fraction (at least one digit), an optional exponent
// (taken only when digits follow it), rounded to the nearest single
// precision value. Words such as "inf" and "nan" and hexadecimal forms are
// not numbers here. Nothing when the text does not start with a number.
std::optional<ScannedNumber> ScanDecimalNumber(std::string_view text);

}  // namespace tavlo
