#include "wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace tavlo::sounds {

namespace {

constexpr std::uint16_t pcm_format = 1;
constexpr std::uint16_t channels = 1;
constexpr std::uint16_t bits_per_sample = 16;
constexpr std::uint16_t bytes_per_frame = channels * bits_per_sample / 8;
constexpr std::uint32_t fmt_chunk_size = 16;
// "WAVE" + the fmt chunk with its 8-byte header + the data chunk's header.
constexpr std::uint32_t riff_overhead = 4 + (8 + fmt_chunk_size) + 8;

// WAV fields are little-endian whatever the machine is.
class LittleEndianBytes {
public:
    void tag(const char (&four)[5]) { bytes_.insert(bytes_.end(), four, four + 4); }
    void u16(std::uint16_t value) { put(value, 2); }
    void u32(std::uint32_t value) { put(value, 4); }
    const std::vector<char>& bytes() const { return bytes_; }

private:
    void put(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            bytes_.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
        }
    }
    std::vector<char> bytes_;
};

std::int16_t to_pcm16(double sample) {
    return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0, 1.0) * 32767.0));
}

}  // namespace

void write_mono_pcm16_wav(const std::string& path, int sample_rate, std::span<const double> samples) {
    const auto data_size = static_cast<std::uint32_t>(samples.size() * bytes_per_frame);
    const auto rate = static_cast<std::uint32_t>(sample_rate);

    LittleEndianBytes out;
    out.tag("RIFF");
    out.u32(riff_overhead + data_size);
    out.tag("WAVE");
    out.tag("fmt ");
    out.u32(fmt_chunk_size);
    out.u16(pcm_format);
    out.u16(channels);
    out.u32(rate);
    out.u32(rate * bytes_per_frame);
    out.u16(bytes_per_frame);
    out.u16(bits_per_sample);
    out.tag("data");
    out.u32(data_size);
    for (double sample : samples) {
        out.u16(static_cast<std::uint16_t>(to_pcm16(sample)));
    }

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.bytes().data(), static_cast<std::streamsize>(out.bytes().size()));
    file.close();
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace tavlo::sounds
