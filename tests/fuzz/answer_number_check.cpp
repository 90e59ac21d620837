// Keys typed as answers to count-dollars-and-cents questions, one question
// after another, until the keys run out.
#include <bit>
#include <cmath>
#include <cstdlib>
#include <regex>

#include "console.h"
#include "flow/game_state.h"
#include "fuzz_checks.h"
#include "fuzz_support.h"
#include "platform.h"
#include "questions/answer_entry.h"
#include "scoring/answer_check.h"

namespace tavlo::fuzz {
namespace {

constexpr int kQuitExit = 1;
constexpr double kLargestRoundable = 18014398509481984.0;  // 2^54

bool IsBlank(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; }

struct ReferenceAmount {
    float value;
    bool dollarSign;
};

// The amount the line starts with after its blanks: after one dollar sign
// and the blanks after it if there is one, either digits with a decimal
// comma and one or two digits and no third, or the decimal number as "%f"
// would read it without its words and hexadecimal forms.
std::optional<ReferenceAmount> ReferenceNumber(const std::string& line) {
    static const std::regex money(
        R"(^(\$ *)?(([+-]?[0-9]+),([0-9]{1,2})(?![0-9])|[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?))");
    const std::string text = line.substr(std::min(line.find_first_not_of(' '), line.size()));
    std::smatch match;
    if (!std::regex_search(text, match, money)) return std::nullopt;
    const std::string number = match[3].matched ? match.str(3) + "." + match.str(4) : match.str(2);
    return ReferenceAmount{std::strtof(number.c_str(), nullptr), match[1].matched};
}

Problem CheckRounding(float typed, const DecimalAmount& rounded) {
    const double amount = typed;
    if (!std::isfinite(amount) || std::fabs(amount) >= kLargestRoundable) {
        if (rounded.hundredths) return "an amount of " + std::to_string(amount) + " was given cents";
        return std::nullopt;
    }
    if (!rounded.hundredths) return "the amount " + std::to_string(amount) + " was given no cents";
    // The product is exact: a float's 24 bits times 100 fit in a double.
    const double error = static_cast<double>(*rounded.hundredths) - amount * 100.0;
    const bool halfway = std::fabs(error) == 0.5;
    if (std::fabs(error) > 0.5 || (halfway && *rounded.hundredths % 2 != 0)) {
        return std::to_string(amount) + " rounds to " + std::to_string(*rounded.hundredths) + " hundredths";
    }
    return std::nullopt;
}

struct Answered {
    bool goOn = false;
    Problem problem;
};

// The lines of one answer: blank lines are asked again, the first other
// line is the answer.
Problem CheckLines(const std::vector<std::string>& lines) {
    if (lines.empty()) return std::string("an answer was read without a line end");
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (!IsBlank(lines[i])) return "the line \"" + Printable(lines[i]) + "\" was passed over";
    }
    if (IsBlank(lines.back())) return std::string("a blank line ended the answer");
    return std::nullopt;
}

Answered CheckOneAnswer(FuzzMachine& fuzz, std::span<const uint8_t> keys) {
    const size_t start = fuzz.backend.keysRead();
    try {
        AskDollarsAndCents();
    } catch (const ProgramExit& end) {
        if (end.code == kOutOfKeysStatus) return {};
        return {false, "number entry ended the program with code " + std::to_string(end.code)};
    }
    const auto lines = TypedLines(keys.subspan(start, fuzz.backend.keysRead() - start), Console::kNumberLineLength);
    if (auto problem = CheckLines(lines)) return {false, problem};
    if (auto problem = EchoStayedInItsRow(fuzz.screenAtEntry, fuzz.machine.screen())) return {false, problem};

    const auto expected = ReferenceNumber(lines.back());
    const std::string shown = "\"" + Printable(lines.back()) + "\"";
    if (moneyAnswerTyped != expected.has_value()) {
        return {false, shown + (moneyAnswerTyped ? " was read as a number" : " was not read as a number")};
    }
    if (expected && std::bit_cast<uint32_t>(moneyAnswer) != std::bit_cast<uint32_t>(expected->value)) {
        return {false, shown + " was read as " + std::to_string(moneyAnswer)};
    }
    if (!expected && roundedAnswer.hundredths) return {false, shown + " holds no number but kept an amount"};
    if (expected) {
        if (auto problem = CheckRounding(moneyAnswer, roundedAnswer)) return {false, problem};
    }
    // "$0" is an amount; only the 0 the hint asks for quits.
    const bool quitAnswer = expected && !expected->dollarSign && expected->value == 0.0F;
    try {
        CheckQuit();
    } catch (const ProgramExit& end) {
        if (end.code != kQuitExit || !quitAnswer)
            return {false, shown + " ended the program with code " + std::to_string(end.code)};
        return {};
    }
    if (quitAnswer) return {false, shown + " is 0 but did not end the program"};
    return {true, std::nullopt};
}

}  // namespace

Problem CheckAnswerNumberInput(std::span<const uint8_t> input) {
    FuzzMachine& fuzz = StartMachine(input);
    questionKind = 2;
    for (;;) {
        const Answered answered = CheckOneAnswer(fuzz, input);
        if (!answered.goOn) return answered.problem;
    }
}

}  // namespace tavlo::fuzz
