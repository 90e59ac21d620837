#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tavlo {

// Writes 0xRRGGBB pixels as an 8-bit RGB PNG. False, with the reason in
// error, when the file cannot be written.
bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint32_t>& rgb, std::string& error);

}  // namespace tavlo
