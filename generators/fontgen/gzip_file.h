#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fontgen {

// The whole decompressed contents of a gzip file (a file that is not
// compressed is read as it is). Throws std::runtime_error on failure.
std::vector<uint8_t> ReadGzipFile(const std::string& path);

}  // namespace fontgen
