#pragma once

namespace tavlo {

// One question of each kind, on the screen the game loop has just cleared:
// the pictures, the prompt, the answer, its check and feedback, and after
// the tenth question of a game the report.
void CountCents();
void CountDollars();
void CountDollarsAndCents();

}  // namespace tavlo
