#pragma once

// A plain WAV reader and writer for the tests, written independently of the
// sound synthesiser's writer so that each checks the other.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace plany_test {

struct WavFile {
    static constexpr std::uint16_t pcm = 1;

    std::uint16_t format_tag = pcm;
    std::uint16_t channels = 1;
    std::uint32_t sample_rate = 22050;
    std::uint16_t bits_per_sample = 16;
    std::vector<std::uint8_t> data;  // the "data" chunk, as stored

    std::size_t frame_bytes() const { return channels * bits_per_sample / 8u; }
    double seconds() const { return static_cast<double>(data.size() / frame_bytes()) / sample_rate; }
    // The value of a silent sample byte: 0x80 for unsigned 8-bit, else 0.
    std::uint8_t silence_byte() const { return bits_per_sample == 8 ? 0x80 : 0x00; }
};

// Throws std::runtime_error if the file is not RIFF/WAVE with "fmt " and
// "data" chunks. Unknown chunks are skipped.
WavFile read_wav_file(const std::filesystem::path& path);
void write_wav_file(const std::filesystem::path& path, const WavFile& wav);

// The samples of a 16-bit file (all channels interleaved).
std::vector<std::int16_t> pcm16_samples(const WavFile& wav);

}  // namespace plany_test
