#include "sdl_input.h"

namespace tavlo {

KeyQueue::Action KeyQueue::take(const SDL_Event& event) {
    if (event.type == SDL_TEXTINPUT) takeText(event.text.text);
    if (event.type == SDL_KEYDOWN) return takeKeyDown(event.key);
    return Action::None;
}

uint8_t KeyQueue::pop() {
    const uint8_t key = keys_.front();
    keys_.pop_front();
    return key;
}

// UTF-8 text: characters of Latin-1 are kept, any other is dropped.
void KeyQueue::takeText(const char* utf8) {
    for (const auto* byte = reinterpret_cast<const unsigned char*>(utf8); *byte != 0;) {
        if (*byte < 0x80) {
            keys_.push_back(*byte++);
        } else if ((*byte & 0xE0) == 0xC0 && (byte[1] & 0xC0) == 0x80) {
            const unsigned codePoint = ((byte[0] & 0x1FU) << 6) | (byte[1] & 0x3FU);
            if (codePoint <= 0xFF) keys_.push_back(static_cast<uint8_t>(codePoint));
            byte += 2;
        } else {
            ++byte;
            while ((*byte & 0xC0) == 0x80) ++byte;
        }
    }
}

KeyQueue::Action KeyQueue::takeKeyDown(const SDL_KeyboardEvent& key) {
    const SDL_Keycode code = key.keysym.sym;
    const bool isEnter = code == SDLK_RETURN || code == SDLK_KP_ENTER;
    if (code == SDLK_F11 || (isEnter && (key.keysym.mod & KMOD_ALT) != 0)) {
        return key.repeat ? Action::None : Action::ToggleFullscreen;
    }
    // Control with a letter types its control character (Ctrl-C is 3),
    // which is only a key like any other here.
    if ((key.keysym.mod & KMOD_CTRL) != 0 && code >= SDLK_a && code <= SDLK_z) {
        keys_.push_back(static_cast<uint8_t>(code - SDLK_a + 1));
    }
    if (isEnter) keys_.push_back(13);
    if (code == SDLK_BACKSPACE) keys_.push_back(8);
    if (code == SDLK_ESCAPE) keys_.push_back(27);
    return Action::None;
}

}  // namespace tavlo
