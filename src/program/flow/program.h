#pragma once

namespace tavlo {

// Where the program starts: takes the random seed from the clock, then runs
// Main. Never returns; the program ends through exit().
void ProgramEntry();

// Seeds the random generator, opens the graphics screen, shows the title
// screen and then the main menu.
void Main();

// The menu of four choices and the games they start; never returns.
void MainMenu();

// The first screen: the title over coins and a note, and a key to go on.
void TitleScreen();

}  // namespace tavlo
