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
    JsonLine& boolean(std::string_view key, bool value);
    JsonLine& numbers(std::string_view key, std::span<const uint8_t> values);

    std::string str() const { return json_ + "}"; }

private:
    void key(std::string_view name);
    std::string json_;
};

std::string JsonQuoted(std::string_view text);

}  // namespace tavlo
