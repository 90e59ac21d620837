#include "json_line.h"

#include <cmath>
#include <cstdio>

#include "fonts/utf8.h"

namespace tavlo {

// Text is UTF-8, and so is the trace: a character past ASCII is written as
// it is, a control code as its escape, and a byte that is not UTF-8 as the
// replacement character, so that every line is well-formed JSON.
std::string JsonQuoted(std::string_view text) {
    std::string quoted = "\"";
    for (size_t position = 0; position < text.size();) {
        const size_t start = position;
        const char32_t c = NextCharacter(text, position);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == kReplacementCharacter) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            quoted += escape;
        } else {
            quoted += text.substr(start, position - start);
        }
    }
    return quoted + "\"";
}

JsonLine::JsonLine(std::string_view op) : json_("{\"op\":" + JsonQuoted(op)) {}

void JsonLine::key(std::string_view name) { json_ += "," + JsonQuoted(name) + ":"; }

JsonLine& JsonLine::number(std::string_view name, int64_t value) {
    key(name);
    json_ += std::to_string(value);
    return *this;
}

// JSON has no infinities: an infinite number is written as the string
// "inf" or "-inf".
JsonLine& JsonLine::number(std::string_view name, std::optional<float> value) {
    key(name);
    if (!value) {
        json_ += "null";
    } else if (std::isinf(*value)) {
        json_ += *value > 0 ? "\"inf\"" : "\"-inf\"";
    } else {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.9g", static_cast<double>(*value));
        json_ += digits;
    }
    return *this;
}

JsonLine& JsonLine::text(std::string_view name, std::string_view value) {
    key(name);
    json_ += JsonQuoted(value);
    return *this;
}

JsonLine& JsonLine::boolean(std::string_view name, bool value) {
    key(name);
    json_ += value ? "true" : "false";
    return *this;
}

JsonLine& JsonLine::numbers(std::string_view name, std::span<const uint8_t> values) {
    key(name);
    json_ += "[";
    for (size_t i = 0; i < values.size(); ++i) json_ += (i ? "," : "") + std::to_string(values[i]);
    json_ += "]";
    return *this;
}

}  // namespace tavlo
