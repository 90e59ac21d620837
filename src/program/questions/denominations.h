#pragma once
#include <cstdint>

#include "scoring/answer_check.h"

namespace tavlo {

struct Denomination {
    const char* pictureFile;
    int16_t unitValue;  // cents for the coins, dollars for the notes
    double moneyValue;  // dollars, as the dollars-and-cents question adds it
};

constexpr int16_t kCentCoinCount = 4;
constexpr int16_t kDollarDenominationCount = 7;
// Indexed by draw number - 1.
extern const Denomination centCoins[kCentCoinCount];
extern const Denomination dollarDenominations[kDollarDenominationCount];

// The value of the pictures of the last question of each kind.
extern int16_t centsAmount;
extern int16_t dollarsAmount;
extern float moneyAmount;
extern DecimalAmount roundedAmount;

constexpr int16_t kCoinStep = 95;
constexpr int16_t kNoteStep = 310;

// A draw number 1 to 4 into centCoins, and 1 to 7 into dollarDenominations.
int16_t DrawCentCoin();
int16_t DrawDollarDenomination();

// Starts a row: picX one step left of the screen, and picY at its top.
void StartRow(int16_t step, int16_t y);

// Adds the denomination's value to the running question's amount.
void AddToAmount(const Denomination& denomination);

// Moves one step right, adds the denomination to the running question's
// amount, and draws its picture there.
void PlaceDenomination(const Denomination& denomination, int16_t step);

}  // namespace tavlo
