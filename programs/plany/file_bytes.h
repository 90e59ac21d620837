#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plany {

// The whole content of a file. Throws PlayError saying why it cannot be read.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

}  // namespace plany
