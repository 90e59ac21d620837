#pragma once
#include <SDL.h>

#include <cstdint>
#include <deque>

namespace tavlo {

// Turns keyboard events into the program's character codes: typed text as
// its characters (Latin-1 only), Enter 13, Backspace 8, Esc 27, and
// Control with a letter as its control character.
class KeyQueue {
public:
    enum class Action { None, ToggleFullscreen };

    Action take(const SDL_Event& event);
    bool empty() const { return keys_.empty(); }
    uint8_t pop();

private:
    void takeText(const char* utf8);
    Action takeKeyDown(const SDL_KeyboardEvent& key);

    std::deque<uint8_t> keys_;
};

}  // namespace tavlo
