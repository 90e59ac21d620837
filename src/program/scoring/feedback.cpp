#include "scoring/feedback.h"

#include "flow/game_state.h"
#include "platform.h"
#include "questions/answer_entry.h"
#include "questions/denominations.h"
#include "screen/screen_text.h"

namespace tavlo {
namespace {

constexpr uint16_t kRightAnswerPause = 1500;

void WrongAnswerBegins(void (*drawPrompt)()) {
    tries = static_cast<int16_t>(tries + 1);
    system("plany error.wav");
    // The prompt is erased by drawing it again in black; the answer typed
    // stays (see PlaceEcho).
    settextstyle(SMALL_FONT, HORIZ_DIR, 6);
    setcolor(BLACK);
    drawPrompt();
}

void AmountStyle() {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    setcolor(LIGHTRED);
}

}  // namespace

// The black pass rubs out the line of the score before this answer.
void ShowScore() {
    settextstyle(SMALL_FONT, HORIZ_DIR, 7);
    setcolor(BLACK);
    penX = 500;
    penY = 440;
    PrintAt(penX, penY, "SCORE = %d", score - 1);
    setcolor(LIGHTBLUE);
    penX = 500;
    penY = 440;
    PrintAt(penX, penY, "SCORE = %d", score);
}

void RightAnswer() {
    score = static_cast<int16_t>(score + 1);
    tries = static_cast<int16_t>(tries + 1);
    system("plany pianorol.wav");
    setcolor(YELLOW);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    penX = 500;
    penY = 420;
    PrintAt(penX, penY, "CORRECT");
    ShowScore();
    delay(kRightAnswerPause);
}

// The three wrong-answer screens draw the same two lines, the amount and the
// score, in different orders: count cents the amount first, the other two
// the score first. The lines do not overlap, so each screen ends the same
// either way; the order is kept because it is how the game has always drawn
// them, and the order of every drawing call is part of the recorded runs
// (tests/e2e/golden).
void WrongCents() {
    WrongAnswerBegins(DrawCentsPrompt);
    AmountStyle();
    penX = 100;
    penY = 440;
    PrintAt(penX, penY, "Amount = %d", centsAmount);
    ShowScore();
    PressAnyKey();
}

void WrongDollars() {
    WrongAnswerBegins(DrawDollarsPrompt);
    ShowScore();
    AmountStyle();
    penX = 100;
    penY = 440;
    PrintAt(penX, penY, "Amount = %d", dollarsAmount);
    PressAnyKey();
}

void WrongDollarsAndCents() {
    WrongAnswerBegins(DrawDollarsAndCentsPrompt);
    ShowScore();
    AmountStyle();
    penX = 100;
    penY = 420;
    // A field of five characters, as this line has always looked: amounts
    // up to 99.99 end in the same column, one under 10 with a second space
    // ("Amount =  5.35"), and one of 100 or more runs a column further.
    PrintAt(penX, penY, "Amount = %5.2f", static_cast<double>(moneyAmount));
    PressAnyKey();
}

void ShowReport() {
    clearviewport();
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    setcolor(YELLOW);
    penX = 100;
    penY = 100;
    PrintAt(penX, penY, score == 1 ? "YOU GOT %d QUESTION CORRECT." : "YOU GOT %d QUESTIONS CORRECT.", score);
    penX = 140;
    penY = 140;
    PrintAt(penX, penY, tries == 1 ? "YOU TRIED %d QUESTION." : "YOU TRIED %d QUESTIONS.", tries);
    if (tries > 0) {
        const int16_t percent = static_cast<int16_t>(static_cast<int16_t>(score * 100) / tries);
        penX = 135;
        penY = 180;
        PrintAt(penX, penY, "YOUR PERCENT SCORE IS %d", percent);
    }
    PressAnyKey();
}

}  // namespace tavlo
