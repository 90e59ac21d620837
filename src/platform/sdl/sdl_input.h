#pragma once
#include <SDL.h>

#include <cstdint>
#include <deque>

namespace tavlo {

// Turns keyboard events into the program's character codes: typed text as
// its characters (Latin-1 only), and Enter 13, Backspace 8 and Esc 27.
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
