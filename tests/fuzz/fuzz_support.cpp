/*
 * Gives the fuzz checks what they share: an in-memory file with a path, one machine restarted for
 * each input, and a plain model of line entry to hold against the program's own. StartMachine
 * watches the backend's waits and copies the screen into screenAtEntry as an entry begins;
 * EchoStayedInItsRow later compares that copy with the current screen. The typed-line functions
 * work from the raw keys alone.
 */
#include "fuzz_support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "fonts/text.h"

namespace tavlo::fuzz {
namespace {

constexpr uint8_t kEnter = 13;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kBackspace = 8;
constexpr int kEchoColumn = 48;
constexpr int kEchoRow = 28;

bool EndsLine(uint8_t key) { return key == kEnter || key == kLineFeed; }

}  // namespace

MemoryFile::MemoryFile(std::span<const uint8_t> bytes) : descriptor_(memfd_create("picture", MFD_CLOEXEC)) {
    if (descriptor_ < 0) throw std::runtime_error("memfd_create failed");
    // A write may take fewer bytes than asked, so each pass goes on where the last stopped; empty
    // input leaves an empty file.
    for (size_t written = 0; written < bytes.size();) {
        const ssize_t n = ::write(descriptor_, bytes.data() + written, bytes.size() - written);
        if (n <= 0) throw std::runtime_error("writing the memory file failed");
        written += static_cast<size_t>(n);
    }
    path_ = "/proc/self/fd/" + std::to_string(descriptor_);
}

MemoryFile::~MemoryFile() { ::close(descriptor_); }

FuzzMachine& StartMachine(std::span<const uint8_t> keys) {
    static FuzzMachine fuzz;
    fuzz.backend.restart(std::string_view(reinterpret_cast<const char*>(keys.data()), keys.size()));
    fuzz.backend.watchWaits([](WaitKind kind, const View& view) {
        // Each such wait overwrites the copy, so compare before the next entry begins.
        if (kind == WaitKind::Line || kind == WaitKind::Number) fuzz.screenAtEntry = view.screen.pixels();
    });
    fuzz.machine.initgraph();
    return fuzz;
}

std::string TypedLine(std::span<const uint8_t> keys, size_t maxLength) {
    std::string line;
    for (const uint8_t key : keys) {
        if (EndsLine(key)) break;
        if (key == kBackspace) {
            if (!line.empty()) line.pop_back();
        } else if (key >= 32 && key <= 126 && line.size() < maxLength) {
            // With maxLength 2, the keys a, b, c, Backspace, d give "ad": c is dropped at the
            // limit, so Backspace removes b.
            line.push_back(static_cast<char>(key));
        }
    }
    return line;
}

std::vector<std::string> TypedLines(std::span<const uint8_t> keys, size_t maxLength) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        // Codes 13 and 10 each end a line, so the pair gives an extra empty one; keys after the
        // last ending give none.
        if (!EndsLine(keys[i])) continue;
        lines.push_back(TypedLine(keys.subspan(start, i - start), maxLength));
        start = i + 1;
    }
    return lines;
}

Problem EchoStayedInItsRow(const std::vector<uint8_t>& before, const Screen& after) {
    const std::vector<uint8_t>& now = after.pixels();
    if (before.size() != now.size()) return "the screen changed size during entry";
    const int top = kEchoRow * kConsoleCellHeight;
    const int left = kEchoColumn * kConsoleCellWidth;
    const auto width = static_cast<size_t>(after.width());
    for (int y = 0; y < after.height(); ++y) {
        const bool echoRow = y >= top && y < top + kConsoleCellHeight;
        const size_t rowStart = static_cast<size_t>(y) * width;
        // In the echo row only the pixels left of the echo column must match; the rest, up to the
        // right edge, may change.
        if (std::memcmp(before.data() + rowStart, now.data() + rowStart, echoRow ? static_cast<size_t>(left) : width) !=
            0) {
            return "row " + std::to_string(y) + " changed outside the echo";
        }
    }
    return std::nullopt;
}

std::string Printable(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        if (c >= 32 && c <= 126) {
            shown += c;
        } else {
            shown += "\\x" + std::to_string(static_cast<unsigned char>(c));
        }
    }
    return shown;
}

}  // namespace tavlo::fuzz
