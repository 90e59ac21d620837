/*
 * Builds one JSON object as a growing string: the constructor writes the opening brace and the op
 * member, and each later call appends a comma, a quoted name and a value, so members come out in
 * call order. The private string stays without its closing brace; str() returns a copy that has
 * one, so more members can still be added afterwards. Names and texts both pass through
 * JsonQuoted, whose escaping of control characters keeps the object on one line. Repeated names
 * are not merged or refused.
 */
#include "json_line.h"

#include <cmath>
#include <cstdio>

namespace tavlo {

namespace {

// The length of the valid UTF-8 character of two or more bytes at the start
// of text (no overlong form, no surrogate, nothing past U+10FFFF), or 0.
size_t Utf8Length(std::string_view text) {
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 0;
    // A character cut off by the end of the text is refused here, so the loop below can read
    // text[i] without a bounds check.
    if (length == 0 || text.size() < length) return 0;
    // The mask keeps the lead byte's own bits: five for length 2, four for 3, three for 4. C3 A9
    // starts at 3 and becomes 3 x 64 + 41 = 233, which is U+00E9.
    uint32_t point = lead & (0x7FU >> length);
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return 0;
        point = (point << 6) | (next & 0x3FU);
    }
    const uint32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string JsonQuoted(std::string_view text, bool utf8) {
    std::string quoted = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        // Utf8Length gives 0 for ASCII, so quotes, backslashes and control characters are still
        // escaped when utf8 is set.
        if (const size_t length = utf8 ? Utf8Length(text.substr(i)) : 0) {
            quoted += text.substr(i, length);
            // The loop's own ++i steps over the last byte.
            i += length - 1;
        } else if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            quoted += escape;
        } else {
            quoted += c;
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
        // Nine significant digits are enough to read back the same float: 0.1F is written as
        // 0.100000001.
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

JsonLine& JsonLine::utf8Text(std::string_view name, std::string_view value) {
    key(name);
    json_ += JsonQuoted(value, true);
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
