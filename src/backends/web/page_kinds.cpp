#include "page_kinds.h"

#include <array>
#include <cstddef>

#include "backend.h"
#include "key_input.h"

namespace tavlo {

namespace {

// No default case: a kind added to either enumeration without its name here
// is a warning, an error where warnings are (the tests' build).
constexpr const char* NameOf(KeyPress::Kind kind) {
    switch (kind) {
        case KeyPress::Kind::Typing:
            return "Typing";
        case KeyPress::Kind::Character:
            return "Character";
        case KeyPress::Kind::NoCharacter:
            return "NoCharacter";
        case KeyPress::Kind::Modifier:
            return "Modifier";
    }
    return nullptr;
}

constexpr const char* NameOf(WaitKind kind) {
    switch (kind) {
        case WaitKind::Key:
            return "Key";
        case WaitKind::Choice:
            return "Choice";
        case WaitKind::Line:
            return "Line";
        case WaitKind::Number:
            return "Number";
        case WaitKind::Delay:
            return "Delay";
        case WaitKind::Command:
            return "Command";
    }
    return nullptr;
}

// The object, written at compile time: the program's start builds no
// string for it.
struct KindsText {
    std::array<char, 256> chars{};
    std::size_t size = 0;
    constexpr void add(const char* text) {
        while (*text != '\0') chars[size++] = *text++;
    }
    constexpr void add(int number) {
        if (number >= 10) add(number / 10);
        chars[size++] = static_cast<char>('0' + number % 10);
    }
};

// Each kind from 0 up to the first number that names none.
template <typename Kind>
constexpr void AddNamesAndNumbers(KindsText& text) {
    text.add("{");
    for (int number = 0; const char* name = NameOf(static_cast<Kind>(number)); ++number) {
        if (number > 0) text.add(",");
        text.add("\"");
        text.add(name);
        text.add("\":");
        text.add(number);
    }
    text.add("}");
}

constexpr KindsText WritePageKinds() {
    KindsText text;
    text.add("{\"pressKinds\":");
    AddNamesAndNumbers<KeyPress::Kind>(text);
    text.add(",\"waitKinds\":");
    AddNamesAndNumbers<WaitKind>(text);
    text.add("}");
    return text;
}

constexpr KindsText kPageKinds = WritePageKinds();
// Room for the text's end.
static_assert(kPageKinds.size < kPageKinds.chars.size());

}  // namespace

const char* PageKinds() { return kPageKinds.chars.data(); }

}  // namespace tavlo
