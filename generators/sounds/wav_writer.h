#pragma once

#include <span>
#include <string>

namespace tavlo::sounds {

// Writes samples in [-1, 1] as a mono 16-bit PCM WAV file (RIFF/WAVE with a
// "fmt " and a "data" chunk). Values outside the range are clipped.
// Throws std::runtime_error when the file cannot be written.
void WriteMonoPcm16Wav(const std::string& path, int sampleRate, std::span<const double> samples);

}  // namespace tavlo::sounds
