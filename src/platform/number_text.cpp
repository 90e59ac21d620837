/*
 * Reads a number or an amount of money from the start of a text and reports how many characters it
 * took, so that a caller can go on from there. The scanners first find the end of the number by
 * index, then give strtof a copy of just those characters. An amount is tried with a decimal comma
 * first and as a plain decimal number second, and a dollar sign after it is looked for last.
 */
#include "number_text.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace tavlo {
namespace {

// The cast matters because isdigit is undefined for negative values, which a plain char past ASCII
// can have.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

size_t SkipDigits(std::string_view text, size_t at) {
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at;
}

size_t SkipSign(std::string_view text, size_t at) {
    return at < text.size() && (text[at] == '+' || text[at] == '-') ? at + 1 : at;
}

// The length of a number with a decimal comma at the start of text, or 0.
size_t DecimalCommaLength(std::string_view text) {
    const size_t integerStart = SkipSign(text, 0);
    const size_t comma = SkipDigits(text, integerStart);
    // At least one digit must stand before the comma, so ",50" is refused.
    if (comma == integerStart || comma >= text.size() || text[comma] != ',') return 0;
    const size_t end = SkipDigits(text, comma + 1);
    const size_t fractionDigits = end - (comma + 1);
    return fractionDigits == 1 || fractionDigits == 2 ? end : 0;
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
        // A point counts only with a digit on either side: "5." has length 2, but "." alone leaves
        // digits at 0 and gives nothing.
        if (digits > 0) at = fractionEnd;
    }
    if (digits == 0) return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        const size_t exponentStart = SkipSign(text, at + 1);
        const size_t exponentEnd = SkipDigits(text, exponentStart);
        // "12.5e3" is taken whole, as 12500, but in "12e+" the number ends before the e, with
        // length 2.
        if (exponentEnd > exponentStart) at = exponentEnd;
    }
    // strtof needs a terminated string, and the cut keeps it from reading on: "0x10" yields 0 with
    // length 1. A number too large for a float becomes infinity.
    const std::string number(text.substr(0, at));
    return ScannedNumber{at, std::strtof(number.c_str(), nullptr)};
}

namespace {

// The amount with a dollar sign after its number taken in.
ScannedAmount WithSignAfter(std::string_view text, ScannedAmount amount) {
    size_t at = amount.length;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    // "5 $" gets length 3. When no sign follows the blanks, the amount is returned unchanged and
    // they are not counted.
    if (at < text.size() && text[at] == '$') return {at + 1, amount.value, true};
    return amount;
}

std::optional<ScannedAmount> ScanMoneyAmountSignBefore(std::string_view text);

}  // namespace

std::optional<ScannedAmount> ScanMoneyAmount(std::string_view text, bool signAfter) {
    const auto amount = ScanMoneyAmountSignBefore(text);
    // A sign already taken in front rules out a second one, so "$5$" has length 2.
    if (!amount || !signAfter || amount->dollarSign) return amount;
    return WithSignAfter(text, *amount);
}

namespace {

std::optional<ScannedAmount> ScanMoneyAmountSignBefore(std::string_view text) {
    size_t at = 0;
    const bool dollarSign = !text.empty() && text[0] == '$';
    if (dollarSign) {
        at = 1;
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    }
    const std::string_view number = text.substr(at);
    // This has to come first, since ScanDecimalNumber would stop at the comma and read "30,42" as
    // 30. For "$ 30,42" at is 2 and the length 5, 7 in all.
    if (const size_t length = DecimalCommaLength(number)) {
        std::string pointed(number.substr(0, length));
        pointed[pointed.find(',')] = '.';
        return ScannedAmount{at + length, std::strtof(pointed.c_str(), nullptr), dollarSign};
    }
    const auto scanned = ScanDecimalNumber(number);
    if (!scanned) return std::nullopt;
    return ScannedAmount{at + scanned->length, scanned->value, dollarSign};
}

}  // namespace

}  // namespace tavlo
