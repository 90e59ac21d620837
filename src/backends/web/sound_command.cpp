#include "sound_command.h"

#include <algorithm>
#include <string_view>

namespace tavlo {

namespace {

constexpr std::string_view kPlayer = "plany ";
constexpr std::string_view kExtension = ".wav";

bool IsPlainFileNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

}  // namespace

std::string SoundFileOf(const std::string& command) {
    const std::string_view line = command;
    if (!line.starts_with(kPlayer)) return "";
    const std::string_view name = line.substr(kPlayer.size());
    if (name.size() <= kExtension.size() || !name.ends_with(kExtension) || name.front() == '.') return "";
    if (!std::all_of(name.begin(), name.end(), IsPlainFileNameCharacter)) return "";
    return std::string(name);
}

}  // namespace tavlo
