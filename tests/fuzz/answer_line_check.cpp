// Keys typed as answers to count-cents or count-dollars questions, one
// question after another as a game asks them, until the keys run out.
#include <charconv>
#include <cstring>

#include "flow/game_state.h"
#include "fuzz_checks.h"
#include "fuzz_support.h"
#include "platform.h"
#include "questions/answer_entry.h"
#include "scoring/answer_check.h"

namespace tavlo::fuzz {
namespace {

constexpr size_t kLongestAnswer = kAnswerLineSize - 1;
constexpr int kQuitExit = 1;
// Up to this many digits the number fits in 64 bits, so that it can be read
// with the standard library and cut to 16 bits afterwards.
constexpr size_t kDigitsReadExactly = 18;

// The whole number at the start of the line, where the standard library can
// read it; nothing for longer digit strings. A count-dollars line may put
// one dollar sign before it.
std::optional<int16_t> ReferenceWholeNumber(const std::string& line, bool dollars) {
    size_t at = line.find_first_not_of(' ');
    if (at == std::string::npos) return int16_t{0};
    if (dollars && line[at] == '$') at = line.find_first_not_of(' ', at + 1);
    if (at == std::string::npos) return int16_t{0};
    const bool negative = line[at] == '-';
    if (line[at] == '-' || line[at] == '+') ++at;
    const size_t digitsEnd = std::min(line.find_first_not_of("0123456789", at), line.size());
    if (digitsEnd == at) return int16_t{0};
    if (digitsEnd - at > kDigitsReadExactly) return std::nullopt;
    int64_t value = 0;
    std::from_chars(line.data() + at, line.data() + digitsEnd, value);
    return static_cast<int16_t>(static_cast<uint16_t>(negative ? -value : value));
}

// The screen is not cleared between questions as the game clears it: the
// checks only compare it with itself from the start of each answer.
void Ask() {
    if (questionKind == 0) {
        AskCents();
    } else {
        AskDollars();
    }
}

// One question's answer, checked; whether the program goes on.
struct Answered {
    bool goOn = false;
    Problem problem;
};

Answered CheckOneAnswer(FuzzMachine& fuzz, std::span<const uint8_t> keys) {
    const size_t start = fuzz.backend.keysRead();
    try {
        Ask();
    } catch (const ProgramExit& end) {
        if (end.code == kOutOfKeysStatus) return {};
        return {false, "line entry ended the program with code " + std::to_string(end.code)};
    }
    const std::string expected = TypedLine(keys.subspan(start, fuzz.backend.keysRead() - start), kLongestAnswer);
    const std::string line = answerLine;
    if (line.size() > kLongestAnswer) return {false, "the answer holds " + std::to_string(line.size()) + " characters"};
    if (line != expected)
        return {false, "the answer is \"" + Printable(line) + "\", typed \"" + Printable(expected) + "\""};
    if (auto problem = EchoStayedInItsRow(fuzz.screenAtEntry, fuzz.machine.screen())) return {false, problem};

    const bool dollars = questionKind == 1;
    const int16_t number = dollars ? ReadDollars(answerLine) : ReadWholeNumber(answerLine);
    if (const auto reference = ReferenceWholeNumber(line, dollars); reference && *reference != number) {
        return {false, "\"" + line + "\" reads as " + std::to_string(number) + ", not " + std::to_string(*reference)};
    }
    const bool quitAnswer = line == " ";
    try {
        CheckQuit();
    } catch (const ProgramExit& end) {
        if (end.code != kQuitExit || !quitAnswer) {
            return {false, "\"" + Printable(line) + "\" ended the program with code " + std::to_string(end.code)};
        }
        return {};
    }
    if (quitAnswer) return {false, std::string("the quit answer did not end the program")};
    return {true, std::nullopt};
}

}  // namespace

Problem CheckAnswerLineInput(std::span<const uint8_t> input) {
    if (input.empty()) return std::nullopt;
    const auto keys = input.subspan(1);
    FuzzMachine& fuzz = StartMachine(keys);
    questionKind = static_cast<int16_t>(input[0] & 1);
    for (;;) {
        const Answered answered = CheckOneAnswer(fuzz, keys);
        if (!answered.goOn) return answered.problem;
    }
}

}  // namespace tavlo::fuzz
