#include "utf8.h"

#include <cstdint>

namespace tavlo {
namespace {

bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The length of the sequence a lead byte begins and the range its second
// byte must lie in (which rules out overlong forms, surrogates and codes past
// U+10FFFF); 0 for a byte that begins none.
struct Lead {
    int length;
    uint8_t secondLow;
    uint8_t secondHigh;
};

Lead LeadOf(uint8_t byte) {
    if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
    if (byte == 0xE0) return {3, 0xA0, 0xBF};
    if (byte == 0xED) return {3, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
    if (byte == 0xF0) return {4, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
    if (byte == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

// How many bytes from the start of `bytes` fit the sequence its lead byte
// begins, at most the sequence's length.
int FittingBytes(std::string_view bytes, const Lead& lead) {
    int fitting = 1;
    while (fitting < lead.length && static_cast<size_t>(fitting) < bytes.size()) {
        const auto byte = static_cast<uint8_t>(bytes[fitting]);
        const bool fits = fitting == 1 ? byte >= lead.secondLow && byte <= lead.secondHigh : IsContinuation(byte);
        if (!fits) break;
        ++fitting;
    }
    return fitting;
}

}  // namespace

char32_t NextCharacter(std::string_view text, size_t& position) {
    const auto first = static_cast<uint8_t>(text[position]);
    if (first < 0x80) {
        ++position;
        return first;
    }
    const Lead lead = LeadOf(first);
    const std::string_view rest = text.substr(position);
    if (lead.length == 0 || FittingBytes(rest, lead) < lead.length) {
        ++position;
        return kReplacementCharacter;
    }
    char32_t character = first & (0x7F >> lead.length);
    for (int i = 1; i < lead.length; ++i) character = character << 6 | (static_cast<uint8_t>(rest[i]) & 0x3F);
    position += static_cast<size_t>(lead.length);
    return character;
}

std::string Utf8Encoded(char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacementCharacter;
    std::string bytes;
    if (c < 0x80) {
        bytes += static_cast<char>(c);
    } else if (c < 0x800) {
        bytes += static_cast<char>(0xC0 | c >> 6);
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes += static_cast<char>(0xE0 | c >> 12);
        bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | c >> 18);
        bytes += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
    return bytes;
}

bool IsUnfinishedCharacter(std::string_view bytes) {
    if (bytes.empty()) return false;
    const Lead lead = LeadOf(static_cast<uint8_t>(bytes[0]));
    return lead.length > 0 && static_cast<size_t>(lead.length) > bytes.size() &&
           static_cast<size_t>(FittingBytes(bytes, lead)) == bytes.size();
}

}  // namespace tavlo
