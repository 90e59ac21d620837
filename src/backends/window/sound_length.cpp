/*
 * Estimates how long a sound would last from the start of its WAV file, without playing it.
 * SoundLengthOf takes the path from the command, reads up to kHeaderBytes once and hands them to
 * WavLength with the file's full size. WavLength walks the chunks until it reaches the data.
 * Failures along the way come back as zero, with no separate error.
 */
#include "sound_length.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace tavlo {
namespace {

// Enough for the RIFF header and the chunks before the data in any WAV file
// the game would play.
constexpr size_t kHeaderBytes = 4096;
constexpr size_t kRiffHeaderBytes = 12;
constexpr size_t kChunkHeaderBytes = 8;
constexpr size_t kByteRateOffset = 8;
constexpr size_t kFormatBytes = 16;

// Assembled byte by byte, so the machine's own byte order does not matter. The caller must ensure
// that at + 3 is within the span.
uint32_t Le32(std::span<const uint8_t> bytes, size_t at) {
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

bool Named(std::span<const uint8_t> bytes, size_t at, const char* name) {
    return std::memcmp(bytes.data() + at, name, 4) == 0;
}

// A file descriptor, closed when this goes.
class OpenFile {
public:
    explicit OpenFile(const std::string& path) : descriptor_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~OpenFile() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    // A copy would close the same descriptor a second time.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

}  // namespace

std::chrono::milliseconds WavLength(std::span<const uint8_t> header, uint64_t fileSize) {
    if (header.size() < kRiffHeaderBytes || !Named(header, 0, "RIFF") || !Named(header, 8, "WAVE")) return {};
    std::optional<uint32_t> byteRate;
    for (size_t at = kRiffHeaderBytes; at + kChunkHeaderBytes <= header.size();) {
        const uint64_t size = Le32(header, at + 4);
        const size_t body = at + kChunkHeaderBytes;
        if (Named(header, at, "fmt ")) {
            if (size < kFormatBytes || body + kFormatBytes > header.size()) return {};
            byteRate = Le32(header, body + kByteRateOffset);
        } else if (Named(header, at, "data")) {
            // The format chunk must come before the data. A zero rate would divide by zero, and a
            // file size below body would wrap the subtraction that follows.
            if (!byteRate || *byteRate == 0 || fileSize < body) return {};
            const uint64_t bytes = std::min<uint64_t>(size, fileSize - body);
            // Multiplying first keeps the fraction of a second: 33075 bytes at 22050 a second give
            // 1500 ms.
            const auto length = std::chrono::milliseconds(bytes * 1000 / *byteRate);
            return std::min(length, kLongestUnplayedSound);
        }
        // Chunks are padded to an even size.
        at = body + size + (size % 2);
    }
    return {};
}

std::chrono::milliseconds SoundLengthOf(const std::string& command) {
    const size_t last = command.find_last_of(' ');
    const std::string path = last == std::string::npos ? command : command.substr(last + 1);
    // Not opened to wait on: a FIFO or a device in the sound's place would
    // hold the game up.
    const OpenFile file(path);
    // Asks about the open descriptor, not the path, so the file checked is the one read.
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
    std::array<uint8_t, kHeaderBytes> header{};
    const ssize_t count = ::read(file.get(), header.data(), header.size());
    if (count <= 0) return {};
    return WavLength(std::span<const uint8_t>(header.data(), static_cast<size_t>(count)),
                     static_cast<uint64_t>(status.st_size));
}

}  // namespace tavlo
