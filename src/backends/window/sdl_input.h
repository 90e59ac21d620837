#pragma once
#include <SDL.h>

#include <cstdint>

#include "key_input.h"

namespace tavlo {

// Turns SDL's keyboard events into the program's character codes: typed
// text as its characters (Latin-1 only), Enter 13, Backspace 8, Esc 27,
// Tab 9, Control with a letter as its control character, the keypad as
// digits, the decimal sign ("." or the language's) and Enter whatever
// NumLock says, and any other key as 0.
// Which of them the program gets is KeyInput's to say.
class KeyQueue {
public:
    enum class Action { None, ToggleFullscreen };

    // What the keypad's decimal key types: "." unless the language writes
    // another sign (a comma in French).
    void setDecimalSign(uint8_t sign) { decimalSign_ = sign; }
    void beginWait(WaitKind kind) { input_.beginWait(kind); }
    void endWait() { input_.endWait(); }

    Action take(const SDL_Event& event);
    bool empty() const { return input_.empty(); }
    uint8_t pop() { return input_.pop(); }

private:
    KeyInput input_;
    uint8_t decimalSign_ = '.';
};

// What a key going down is, apart from SDL.
KeyPress KeyPressOf(const SDL_KeyboardEvent& key, uint8_t decimalSign = '.');

}  // namespace tavlo
