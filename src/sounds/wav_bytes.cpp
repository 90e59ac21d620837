#include "wav_bytes.h"

#include <algorithm>
#include <cmath>

namespace tavlo::sounds {

namespace {

constexpr std::uint16_t kPcmFormat = 1;
constexpr std::uint16_t kChannels = 1;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint16_t kBytesPerFrame = kChannels * kBitsPerSample / 8;
constexpr std::uint32_t kFmtChunkSize = 16;
// "WAVE" + the fmt chunk with its 8-byte header + the data chunk's header.
constexpr std::uint32_t kRiffOverhead = 4 + (8 + kFmtChunkSize) + 8;
// The whole file but the samples: the RIFF chunk's header and the above.
constexpr std::size_t kHeaderSize = 8 + kRiffOverhead;

// Writes a file's fields in place, little-endian whatever the machine is.
class LittleEndianWriter {
public:
    explicit LittleEndianWriter(std::uint8_t* at) : at_(at) {}
    void tag(const char (&four)[5]) { at_ = std::copy(four, four + 4, at_); }
    void u16(std::uint16_t value) { put(value, 2); }
    void u32(std::uint32_t value) { put(value, 4); }

private:
    void put(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) *at_++ = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFFu);
    }
    std::uint8_t* at_;
};

std::int16_t ToPcm16(double sample) {
    return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0, 1.0) * 32767.0));
}

}  // namespace

std::vector<std::uint8_t> MonoPcm16Wav(int sampleRate, std::span<const double> samples) {
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * kBytesPerFrame);
    const auto rate = static_cast<std::uint32_t>(sampleRate);

    std::vector<std::uint8_t> bytes(kHeaderSize + dataSize);
    LittleEndianWriter out(bytes.data());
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
    return bytes;
}

}  // namespace tavlo::sounds
