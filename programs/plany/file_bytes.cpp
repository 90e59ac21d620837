#include "file_bytes.h"

#include "play_error.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace plany {

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        throw PlayError("is a directory");
    }
    // Refused before a byte is read: reading a huge file whole would take
    // its size in memory and hold up the game waiting for the sound.
    std::error_code unknown;
    const std::uintmax_t size = std::filesystem::file_size(path, unknown);
    if (!unknown && size > kMaxSoundFileBytes) {
        throw PlayError("too large for a sound (" + std::to_string(size) + " bytes; at most " +
                        std::to_string(kMaxSoundFileBytes) + ")");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw PlayError(std::strerror(errno));
    }
    std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) {
        throw PlayError(std::string("cannot read: ") + std::strerror(errno));
    }
    return bytes;
}

}  // namespace plany
