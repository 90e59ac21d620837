#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavlo {

// Builds one JSON object on one line: {"op":"...", ...}.
class JsonLine {
public:
    explicit JsonLine(std::string_view op);

    JsonLine& number(std::string_view key, int64_t value);
    JsonLine& number(std::string_view key, std::optional<float> value);
    JsonLine& text(std::string_view key, std::string_view value);
    // Text in UTF-8, as the program's texts are: its characters past ASCII
    // written as they are; bytes that are no UTF-8 escaped as text() does.
    JsonLine& utf8Text(std::string_view key, std::string_view value);
    JsonLine& boolean(std::string_view key, bool value);
    JsonLine& numbers(std::string_view key, std::span<const uint8_t> values);

    std::string str() const { return json_ + "}"; }

private:
    void key(std::string_view name);
    std::string json_;
};

// The text as a JSON string, each byte past ASCII as the character of its
// code (Latin-1, as the console and the keys read them), or with `utf8`
// each valid UTF-8 character as it is.
std::string JsonQuoted(std::string_view text, bool utf8 = false);

}  // namespace tavlo
