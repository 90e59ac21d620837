#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tavlo {

// Text is UTF-8 everywhere: the program's strings, the catalogue and the
// trace. A byte that does not begin a well-formed sequence -- a stray
// continuation byte, an overlong form, a surrogate, a code past U+10FFFF, a
// sequence cut short -- is read alone, as kReplacementCharacter, and the
// next character starts at the byte after it.
constexpr char32_t kReplacementCharacter = 0xFFFD;

// The character that starts at `position`, which moves past it; position
// must be before the end of the text.
char32_t NextCharacter(std::string_view text, size_t& position);

// Whether the bytes are the start of a well-formed sequence that more bytes
// would complete: a writer handed text byte by byte waits for the rest.
bool IsUnfinishedCharacter(std::string_view bytes);

// The UTF-8 bytes of a character (of kReplacementCharacter for a surrogate
// or a code past U+10FFFF).
std::string Utf8Encoded(char32_t character);

// Calls draw(character) for each character of the text in turn.
template <typename Draw>
void ForEachCharacter(std::string_view text, Draw&& draw) {
    for (size_t position = 0; position < text.size();) draw(NextCharacter(text, position));
}

}  // namespace tavlo
