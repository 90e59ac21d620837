#pragma once

// A plain WAV reader and writer for the tests, written independently of the
// sound synthesiser's writer so that each checks the other.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace tavlo::testing {

struct WavFile {
    static constexpr std::uint16_t kPcm = 1;

    std::uint16_t formatTag = kPcm;
    std::uint16_t channels = 1;
    std::uint32_t sampleRate = 22050;
    std::uint16_t bitsPerSample = 16;
    std::vector<std::uint8_t> data;  // the "data" chunk, as stored

    std::size_t frameBytes() const { return channels * bitsPerSample / 8u; }
    double seconds() const { return static_cast<double>(data.size() / frameBytes()) / sampleRate; }
    // The value of a silent sample byte: 0x80 for unsigned 8-bit, else 0.
    std::uint8_t silenceByte() const { return bitsPerSample == 8 ? 0x80 : 0x00; }
};

// Throws std::runtime_error if the file is not RIFF/WAVE with "fmt " and
// "data" chunks. Unknown chunks are skipped.
WavFile ReadWavFile(const std::filesystem::path& path);
void WriteWavFile(const std::filesystem::path& path, const WavFile& wav);

// The samples of a 16-bit file (all channels interleaved).
std::vector<std::int16_t> Pcm16Samples(const WavFile& wav);

}  // namespace tavlo::testing
