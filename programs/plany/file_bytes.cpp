#include "file_bytes.h"

#include "play_error.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace plany {

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        throw PlayError("is a directory");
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
