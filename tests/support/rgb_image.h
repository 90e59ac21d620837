#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace tavlo::testing {

// A picture as 0xRRGGBB pixels, row by row.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool operator==(const RgbImage&) const = default;
};

// A picture as 0xAARRGGBB pixels, row by row.
struct ArgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    bool operator==(const ArgbImage&) const = default;
};

// Any PNG, as 8-bit RGB. Throws std::runtime_error when it cannot be read.
RgbImage ReadPng(const std::filesystem::path& path);
// Any PNG, as 8-bit RGB with its alpha. Throws std::runtime_error when it
// cannot be read.
ArgbImage ReadArgbPng(const std::filesystem::path& path);
// Throws std::runtime_error when it cannot be written.
void WritePng(const std::filesystem::path& path, const RgbImage& image);

}  // namespace tavlo::testing
