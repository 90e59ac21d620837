#pragma once
#include <cstdint>

#include "scoring/answer_check.h"

namespace tavlo {

constexpr int16_t kAnswerLineSize = 128;

// The last line typed for a count-cents or count-dollars question.
extern char answerLine[kAnswerLineSize];
// The last number typed for a count-dollars-and-cents question, and its
// two-decimal form (empty when the last answer held no number).
extern float moneyAnswer;
extern DecimalAmount roundedAnswer;
// Whether the last count-dollars-and-cents answer held a number, and
// whether a dollar sign came before it.
extern bool moneyAnswerTyped;
extern bool dollarSignTyped;

void AskCents();
void AskDollars();
void AskDollarsAndCents();

// Ends the program when the answer just read is the quit answer of the
// running question's kind.
void CheckQuit();

// The question texts, in the style in force, and their hints in the small
// size; shared with the feedback that erases them.
void DrawCentsPrompt();
void DrawDollarsPrompt();
void DrawDollarsAndCentsPrompt();

}  // namespace tavlo
