#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sdl_input.h"

namespace tavlo {
namespace {

SDL_Event Text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    return event;
}

SDL_Event KeyDown(SDL_Keycode code, uint16_t mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = code;
    event.key.keysym.mod = mod;
    return event;
}

std::vector<uint8_t> Drain(KeyQueue& keys) {
    std::vector<uint8_t> codes;
    while (!keys.empty()) codes.push_back(keys.pop());
    return codes;
}

TEST(KeyQueue, TurnsEventsIntoCharacterCodes) {
    struct Case {
        SDL_Event event;
        std::vector<uint8_t> codes;
    };
    const Case cases[] = {
        {Text("5.25"), {'5', '.', '2', '5'}},
        {Text("\xC3\xA9"), {0xE9}},  // é is in Latin-1
        {Text("\xE2\x82\xAC"
              "a"),
         {'a'}},  // the euro sign is not
        {KeyDown(SDLK_RETURN), {13}},
        {KeyDown(SDLK_KP_ENTER), {13}},
        {KeyDown(SDLK_BACKSPACE), {8}},
        {KeyDown(SDLK_ESCAPE), {27}},
        {KeyDown(SDLK_c, KMOD_LCTRL), {3}},
        {KeyDown(SDLK_a), {}},  // letters arrive as text
    };
    for (const Case& c : cases) {
        KeyQueue keys;
        EXPECT_EQ(keys.take(c.event), KeyQueue::Action::None);
        EXPECT_EQ(Drain(keys), c.codes);
    }
}

TEST(KeyQueue, AltEnterAndF11ToggleFullScreenWithoutTypingAKey) {
    for (const SDL_Event& event : {KeyDown(SDLK_RETURN, KMOD_LALT), KeyDown(SDLK_F11)}) {
        KeyQueue keys;
        EXPECT_EQ(keys.take(event), KeyQueue::Action::ToggleFullscreen);
        EXPECT_TRUE(keys.empty());
    }
}

}  // namespace
}  // namespace tavlo
