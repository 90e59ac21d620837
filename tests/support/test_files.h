#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace tavlo::testing {

// Throws std::runtime_error when the file cannot be read.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);
// Throws std::runtime_error when the file cannot be written.
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
void WriteText(const std::filesystem::path& path, const std::string& text);

// The file's bytes as text; empty when it cannot be read.
std::string ReadTextFile(const std::filesystem::path& path);

// The lines of a text, without their line ends.
std::vector<std::string> LinesOf(const std::string& text);

}  // namespace tavlo::testing
