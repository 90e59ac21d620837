#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tavlo::sounds {

// The bytes of a mono 16-bit PCM WAV file (RIFF/WAVE with a "fmt " and a
// "data" chunk) holding samples in [-1, 1]. Values outside the range are
// clipped.
std::vector<std::uint8_t> MonoPcm16Wav(int sampleRate, std::span<const double> samples);

}  // namespace tavlo::sounds
