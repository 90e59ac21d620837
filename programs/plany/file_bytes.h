#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plany {

// 16 MB: over six minutes of the game's 22,050 Hz, 16-bit mono sound.
constexpr std::uintmax_t kMaxSoundFileBytes = 16 * 1024 * 1024;

// The whole content of a file, which may be at most kMaxSoundFileBytes.
// Throws PlayError saying why it cannot be read.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

}  // namespace plany
