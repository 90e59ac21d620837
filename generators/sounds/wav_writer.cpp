#include "wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace tavlo::sounds {

namespace {

constexpr std::uint16_t kPcmFormat = 1;
constexpr std::uint16_t kChannels = 1;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint16_t kBytesPerFrame = kChannels * kBitsPerSample / 8;
constexpr std::uint32_t kFmtChunkSize = 16;
// "WAVE" + the fmt chunk with its 8-byte header + the data chunk's header.
constexpr std::uint32_t kRiffOverhead = 4 + (8 + kFmtChunkSize) + 8;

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

std::int16_t ToPcm16(double sample) {
    return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0, 1.0) * 32767.0));
}

}  // namespace

void WriteMonoPcm16Wav(const std::string& path, int sampleRate, std::span<const double> samples) {
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * kBytesPerFrame);
    const auto rate = static_cast<std::uint32_t>(sampleRate);

    LittleEndianBytes out;
    out.tag("RIFF");
    out.u32(kRiffOverhead + dataSize);
    out.tag("WAVE");
    out.tag("fmt ");
    out.u32(kFmtChunkSize);
    out.u16(kPcmFormat);
    out.u16(kChannels);
    out.u32(rate);
    out.u32(rate * kBytesPerFrame);
    out.u16(kBytesPerFrame);
    out.u16(kBitsPerSample);
    out.tag("data");
    out.u32(dataSize);
    for (double sample : samples) {
        out.u16(static_cast<std::uint16_t>(ToPcm16(sample)));
    }

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.bytes().data(), static_cast<std::streamsize>(out.bytes().size()));
    file.close();
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace tavlo::sounds
