#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavlo::package_test {

// An icon as 0xAARRGGBB pixels, row by row from the top.
struct ArgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    bool operator==(const ArgbImage&) const = default;
};

// The first icon a window gives the desktop (its _NET_WM_ICON), or nothing
// when it gives none.
std::optional<ArgbImage> WindowIcon(const std::string& display, unsigned long window);

// A PNG file; throws std::runtime_error when it cannot be read.
ArgbImage ReadArgbPng(const std::filesystem::path& path);

}  // namespace tavlo::package_test
