#pragma once
#include <chrono>
#include <cstdint>
#include <span>
#include <string>

namespace tavlo {

// The longest a sound that is not played holds the game up.
constexpr std::chrono::milliseconds kLongestUnplayedSound{3000};

// How long the WAV file whose first bytes are `header` plays, from its
// format and data chunks, when the file is `fileSize` bytes long (a data
// chunk that says it is longer than the file ends with the file); zero for
// what is not a WAV file or is cut off before its data. At most
// kLongestUnplayedSound.
std::chrono::milliseconds WavLength(std::span<const uint8_t> header, uint64_t fileSize);

// How long the sound that a sound player's command line plays would last:
// its last word names the WAV file, in the current folder. Zero when there
// is no such regular file or it is not a WAV file.
std::chrono::milliseconds SoundLengthOf(const std::string& command);

}  // namespace tavlo
