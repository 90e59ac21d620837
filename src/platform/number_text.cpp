#include "number_text.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace tavlo {
namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

size_t SkipDigits(std::string_view text, size_t at) {
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at;
}

size_t SkipSign(std::string_view text, size_t at) {
    return at < text.size() && (text[at] == '+' || text[at] == '-') ? at + 1 : at;
}

}  // namespace

std::optional<ScannedNumber> ScanDecimalNumber(std::string_view text) {
    size_t at = SkipSign(text, 0);
    const size_t integerStart = at;
    at = SkipDigits(text, at);
    size_t digits = at - integerStart;
    if (at < text.size() && text[at] == '.') {
        const size_t fractionStart = at + 1;
        const size_t fractionEnd = SkipDigits(text, fractionStart);
        digits += fractionEnd - fractionStart;
        if (digits > 0) at = fractionEnd;
    }
    if (digits == 0) return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        const size_t exponentStart = SkipSign(text, at + 1);
        const size_t exponentEnd = SkipDigits(text, exponentStart);
        if (exponentEnd > exponentStart) at = exponentEnd;
    }
    const std::string number(text.substr(0, at));
    return ScannedNumber{at, std::strtof(number.c_str(), nullptr)};
}

}  // namespace tavlo
