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

// SDL names the keys without a character by their scancode; the others get
// a scancode of their own past the keypad's, as a layout would give them.
SDL_Scancode ScancodeOf(SDL_Keycode code) {
    if ((code & SDLK_SCANCODE_MASK) != 0) return static_cast<SDL_Scancode>(code & ~SDLK_SCANCODE_MASK);
    return static_cast<SDL_Scancode>(300 + (code & 0x7F));
}

SDL_Event KeyDown(SDL_Keycode code, uint16_t mod = KMOD_NONE, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = code;
    event.key.keysym.mod = mod;
    event.key.keysym.scancode = ScancodeOf(code);
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

// The codes the events give at a wait of the given kind.
std::vector<uint8_t> CodesAt(WaitKind wait, const std::vector<SDL_Event>& events, uint8_t decimalSign = '.') {
    KeyQueue keys;
    keys.setDecimalSign(decimalSign);
    keys.beginWait(wait);
    for (const SDL_Event& event : events) EXPECT_EQ(keys.take(event), KeyQueue::Action::None);
    std::vector<uint8_t> codes;
    while (!keys.empty()) codes.push_back(keys.pop());
    return codes;
}

TEST(KeyQueue, TurnsEventsIntoCharacterCodes) {
    struct Case {
        std::vector<SDL_Event> events;
        std::vector<uint8_t> codes;
    };
    const Case cases[] = {
        {{KeyDown(SDLK_5), Text("5.25")}, {'5', '.', '2', '5'}},
        {{KeyDown(SDLK_e), Text("\xC3\xA9")}, {0xE9}},  // é is in Latin-1
        {{KeyDown(SDLK_e), Text("\xE2\x82\xAC"
                                "a")},
         {'a'}},  // the euro sign is not, and is nothing in an answer
        {{KeyDown(SDLK_RETURN)}, {13}},
        {{KeyDown(SDLK_KP_ENTER)}, {13}},
        {{KeyDown(SDLK_BACKSPACE)}, {8}},
        {{KeyDown(SDLK_ESCAPE)}, {27}},
        {{KeyDown(SDLK_TAB)}, {9}},
        {{KeyDown(SDLK_c, KMOD_LCTRL)}, {3}},
        {{KeyDown(SDLK_a)}, {}},  // letters arrive as text
        {{KeyDown(SDLK_LEFT), KeyDown(SDLK_F1), KeyDown(SDLK_DELETE), KeyDown(SDLK_APPLICATION)}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(CodesAt(WaitKind::Line, c.events), c.codes);
}

// With NumLock on SDL reports the keypad's digits as text too, with it off
// as no text; on a German layout its decimal key types a comma.
TEST(KeyQueue, TheKeypadTypesDigitsAPointAndEnterWhateverNumLockSays) {
    const uint16_t numLock = KMOD_NUM;
    struct Case {
        std::vector<SDL_Event> events;
        std::vector<uint8_t> codes;
    };
    const Case cases[] = {
        {{KeyDown(SDLK_KP_1, numLock), Text("1"), KeyDown(SDLK_KP_PERIOD, numLock), Text("."),
          KeyDown(SDLK_KP_5, numLock), Text("5")},
         {'1', '.', '5'}},
        {{KeyDown(SDLK_KP_1), KeyDown(SDLK_KP_PERIOD), KeyDown(SDLK_KP_5), KeyDown(SDLK_KP_0)}, {'1', '.', '5', '0'}},
        {{KeyDown(SDLK_KP_PERIOD, numLock), Text(",")}, {'.'}},
        {{KeyDown(SDLK_KP_ENTER)}, {13}},
        {{KeyDown(SDLK_KP_PLUS), Text("+")}, {'+'}},
        // NumLock itself is a modifier, and the text after a keypad key
        // without text is the next key's.
        {{KeyDown(SDLK_NUMLOCKCLEAR), KeyDown(SDLK_KP_7), KeyDown(SDLK_x), Text("x")}, {'7', 'x'}},
    };
    for (const Case& c : cases) EXPECT_EQ(CodesAt(WaitKind::Number, c.events), c.codes);
}

TEST(KeyQueue, InFrenchTheKeypadsDecimalKeyTypesAComma) {
    const std::vector<SDL_Event> events = {KeyDown(SDLK_KP_5), KeyDown(SDLK_KP_PERIOD), KeyDown(SDLK_KP_7),
                                           KeyDown(SDLK_KP_DECIMAL, KMOD_NUM), Text(".")};
    EXPECT_EQ(CodesAt(WaitKind::Number, events, ','), (std::vector<uint8_t>{'5', ',', '7', ','}));
}

TEST(KeyQueue, AtAKeyWaitEveryKeyButTheModifiersCountsAndOnesWithNoCharacterAreZero) {
    for (const SDL_Keycode code :
         {SDLK_LEFT, SDLK_UP, SDLK_F1, SDLK_HOME, SDLK_DELETE, SDLK_INSERT, SDLK_PAGEDOWN, SDLK_APPLICATION}) {
        EXPECT_EQ(CodesAt(WaitKind::Key, {KeyDown(code)}), std::vector<uint8_t>{0}) << SDL_GetKeyName(code);
        EXPECT_EQ(CodesAt(WaitKind::Line, {KeyDown(code)}), std::vector<uint8_t>{}) << SDL_GetKeyName(code);
    }
    for (const SDL_Keycode code : {SDLK_LSHIFT, SDLK_RSHIFT, SDLK_LCTRL, SDLK_RCTRL, SDLK_LALT, SDLK_RALT, SDLK_MODE,
                                   SDLK_LGUI, SDLK_RGUI, SDLK_NUMLOCKCLEAR, SDLK_CAPSLOCK}) {
        EXPECT_EQ(CodesAt(WaitKind::Key, {KeyDown(code)}), std::vector<uint8_t>{}) << SDL_GetKeyName(code);
    }
    EXPECT_EQ(CodesAt(WaitKind::Key, {KeyDown(SDLK_KP_1)}), std::vector<uint8_t>{'1'}) << "keypad 1, NumLock off";
    EXPECT_EQ(CodesAt(WaitKind::Key, {KeyDown(SDLK_TAB)}), std::vector<uint8_t>{9});
}

// SDL reports a held key's text again with each repeat; the repeat of a
// Space is told from the key event before it.
TEST(KeyQueue, AHeldEnterSpaceOrBackspaceActsOnceAndAHeldDigitRepeats) {
    const bool repeat = true;
    const std::vector<SDL_Event> events = {
        KeyDown(SDLK_5),
        Text("5"),
        KeyDown(SDLK_5, KMOD_NONE, repeat),
        Text("5"),
        KeyDown(SDLK_SPACE),
        Text(" "),
        KeyDown(SDLK_SPACE, KMOD_NONE, repeat),
        Text(" "),
        KeyDown(SDLK_BACKSPACE),
        KeyDown(SDLK_BACKSPACE, KMOD_NONE, repeat),
        KeyDown(SDLK_RETURN),
        KeyDown(SDLK_RETURN, KMOD_NONE, repeat),
        KeyDown(SDLK_KP_ENTER, KMOD_NONE, repeat),
        KeyDown(SDLK_ESCAPE),
        KeyDown(SDLK_ESCAPE, KMOD_NONE, repeat),
    };
    EXPECT_EQ(CodesAt(WaitKind::Line, events), (std::vector<uint8_t>{'5', '5', ' ', 8, 13, 27}));
}

TEST(KeyQueue, KeysThatComeWhenNoWaitIsOnAreDropped) {
    KeyQueue keys;
    keys.take(KeyDown(SDLK_RETURN));
    keys.take(KeyDown(SDLK_7));
    keys.take(Text("7"));
    EXPECT_TRUE(keys.empty()) << "before the first wait";
    keys.beginWait(WaitKind::Delay);
    keys.take(KeyDown(SDLK_RETURN));
    EXPECT_TRUE(keys.empty()) << "during a pause";
}

TEST(KeyQueue, AltEnterAndF11ToggleFullScreenWithoutTypingAKey) {
    for (const SDL_Event& event :
         {KeyDown(SDLK_RETURN, KMOD_LALT), KeyDown(SDLK_KP_ENTER, KMOD_RALT), KeyDown(SDLK_F11)}) {
        KeyQueue keys;
        keys.beginWait(WaitKind::Key);
        EXPECT_EQ(keys.take(event), KeyQueue::Action::ToggleFullscreen);
        EXPECT_TRUE(keys.empty());
    }
}

}  // namespace
}  // namespace tavlo
