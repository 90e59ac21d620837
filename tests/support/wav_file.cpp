#include "wav_file.h"

#include "test_files.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace plany_test {

namespace {

std::uint32_t le(const std::vector<std::uint8_t>& bytes, std::size_t at, int count) {
    if (at + count > bytes.size()) {
        throw std::runtime_error("WAV file cut short");
    }
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    }
    return value;
}

bool tag_at(const std::vector<std::uint8_t>& bytes, std::size_t at, const char* tag) {
    return at + 4 <= bytes.size() && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

void put(std::vector<std::uint8_t>& out, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void put_tag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}

}  // namespace

WavFile read_wav_file(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = read_bytes(path);
    if (!tag_at(bytes, 0, "RIFF") || !tag_at(bytes, 8, "WAVE")) {
        throw std::runtime_error(path.string() + " is not RIFF/WAVE");
    }
    if (le(bytes, 4, 4) + 8 != bytes.size()) {
        throw std::runtime_error(path.string() + ": RIFF size does not match the file size");
    }
    WavFile wav;
    bool have_format = false;
    bool have_data = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = le(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        if (body + size > bytes.size()) {
            throw std::runtime_error(path.string() + ": chunk runs past the end");
        }
        if (tag_at(bytes, at, "fmt ")) {
            wav.format_tag = static_cast<std::uint16_t>(le(bytes, body, 2));
            wav.channels = static_cast<std::uint16_t>(le(bytes, body + 2, 2));
            wav.sample_rate = le(bytes, body + 4, 4);
            const std::uint32_t byte_rate = le(bytes, body + 8, 4);
            const auto block_align = le(bytes, body + 12, 2);
            wav.bits_per_sample = static_cast<std::uint16_t>(le(bytes, body + 14, 2));
            if (block_align != wav.frame_bytes() || byte_rate != wav.sample_rate * block_align) {
                throw std::runtime_error(path.string() + ": inconsistent fmt chunk");
            }
            have_format = true;
        } else if (tag_at(bytes, at, "data")) {
            wav.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(body),
                            bytes.begin() + static_cast<std::ptrdiff_t>(body + size));
            have_data = true;
        }
        at = body + size + (size % 2);  // chunks are padded to even sizes
    }
    if (!have_format || !have_data) {
        throw std::runtime_error(path.string() + ": missing fmt or data chunk");
    }
    return wav;
}

void write_wav_file(const std::filesystem::path& path, const WavFile& wav) {
    std::vector<std::uint8_t> out;
    put_tag(out, "RIFF");
    put(out, static_cast<std::uint32_t>(36 + wav.data.size()), 4);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put(out, 16, 4);
    put(out, wav.format_tag, 2);
    put(out, wav.channels, 2);
    put(out, wav.sample_rate, 4);
    put(out, static_cast<std::uint32_t>(wav.sample_rate * wav.frame_bytes()), 4);
    put(out, static_cast<std::uint32_t>(wav.frame_bytes()), 2);
    put(out, wav.bits_per_sample, 2);
    put_tag(out, "data");
    put(out, static_cast<std::uint32_t>(wav.data.size()), 4);
    out.insert(out.end(), wav.data.begin(), wav.data.end());
    write_bytes(path, out);
}

std::vector<std::int16_t> pcm16_samples(const WavFile& wav) {
    if (wav.bits_per_sample != 16) {
        throw std::runtime_error("not a 16-bit file");
    }
    std::vector<std::int16_t> samples(wav.data.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(le(wav.data, 2 * i, 2));
    }
    return samples;
}

}  // namespace plany_test
