/*
 * Turns WAV files into a WavFile and back, byte by byte, so that the result does not depend on the
 * byte order of the machine. Reading loads the whole file, checks the header and walks the chunks,
 * throwing at the first thing that does not agree; writing builds the file in memory and hands it
 * to WriteBytes. Samples stay raw bytes in WavFile::data until Pcm16Samples decodes them.
 */
#include "wav_file.h"

#include "test_files.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace tavlo::testing {

namespace {

// Reads a number of `count` bytes, at most 4, lowest byte first: 0x22 0x56 gives 0x5622, which is
// 22050. Reading past the end throws instead of returning a part.
std::uint32_t LittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int count) {
    if (at + count > bytes.size()) {
        throw std::runtime_error("WAV file cut short");
    }
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    }
    return value;
}

bool TagAt(const std::vector<std::uint8_t>& bytes, std::size_t at, const char* tag) {
    return at + 4 <= bytes.size() && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

// The reverse of LittleEndian: the lowest `count` bytes of the value go out, lowest first, and
// higher ones are dropped.
void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}

}  // namespace

WavFile ReadWavFile(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    if (!TagAt(bytes, 0, "RIFF") || !TagAt(bytes, 8, "WAVE")) {
        throw std::runtime_error(path.string() + " is not RIFF/WAVE");
    }
    // The RIFF size leaves out its own tag and size field, 8 bytes: a file of 44 bytes states 36.
    if (LittleEndian(bytes, 4, 4) + 8 != bytes.size()) {
        throw std::runtime_error(path.string() + ": RIFF size does not match the file size");
    }
    WavFile wav;
    bool haveFormat = false;
    bool haveData = false;
    // The first chunk follows "RIFF", the size and "WAVE", 12 bytes in. The walk ends when no full
    // 8-byte chunk header is left.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = LittleEndian(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        if (body + size > bytes.size()) {
            throw std::runtime_error(path.string() + ": chunk runs past the end");
        }
        if (TagAt(bytes, at, "fmt ")) {
            wav.formatTag = static_cast<std::uint16_t>(LittleEndian(bytes, body, 2));
            wav.channels = static_cast<std::uint16_t>(LittleEndian(bytes, body + 2, 2));
            wav.sampleRate = LittleEndian(bytes, body + 4, 4);
            const std::uint32_t byteRate = LittleEndian(bytes, body + 8, 4);
            const auto blockAlign = LittleEndian(bytes, body + 12, 2);
            wav.bitsPerSample = static_cast<std::uint16_t>(LittleEndian(bytes, body + 14, 2));
            // Both values follow from the other fields: 16-bit mono at 22050 Hz has frames of 2
            // bytes and 44100 bytes a second.
            if (blockAlign != wav.frameBytes() || byteRate != wav.sampleRate * blockAlign) {
                throw std::runtime_error(path.string() + ": inconsistent fmt chunk");
            }
            haveFormat = true;
        } else if (TagAt(bytes, at, "data")) {
            wav.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(body),
                            bytes.begin() + static_cast<std::ptrdiff_t>(body + size));
            haveData = true;
        }
        at = body + size + (size % 2);  // chunks are padded to even sizes
    }
    if (!haveFormat || !haveData) {
        throw std::runtime_error(path.string() + ": missing fmt or data chunk");
    }
    return wav;
}

void WriteWavFile(const std::filesystem::path& path, const WavFile& wav) {
    std::vector<std::uint8_t> out;
    PutTag(out, "RIFF");
    // The 36 bytes are "WAVE" (4), the fmt chunk with its header (8 + 16) and the data chunk's
    // header (8).
    Put(out, static_cast<std::uint32_t>(36 + wav.data.size()), 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put(out, 16, 4);
    Put(out, wav.formatTag, 2);
    Put(out, wav.channels, 2);
    Put(out, wav.sampleRate, 4);
    Put(out, static_cast<std::uint32_t>(wav.sampleRate * wav.frameBytes()), 4);
    Put(out, static_cast<std::uint32_t>(wav.frameBytes()), 2);
    Put(out, wav.bitsPerSample, 2);
    PutTag(out, "data");
    Put(out, static_cast<std::uint32_t>(wav.data.size()), 4);
    out.insert(out.end(), wav.data.begin(), wav.data.end());
    WriteBytes(path, out);
}

std::vector<std::int16_t> Pcm16Samples(const WavFile& wav) {
    if (wav.bitsPerSample != 16) {
        throw std::runtime_error("not a 16-bit file");
    }
    // The halving rounds down, so an odd last byte is left out and LittleEndian stays within the
    // data.
    std::vector<std::int16_t> samples(wav.data.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The cast brings back the sign: the bytes 0xFE 0xFF read as 65534 and become -2.
        samples[i] = static_cast<std::int16_t>(LittleEndian(wav.data, 2 * i, 2));
    }
    return samples;
}

}  // namespace tavlo::testing
