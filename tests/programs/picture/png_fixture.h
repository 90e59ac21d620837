#pragma once
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace tavlo::picture::testing_support {

// The PNG layouts the fixtures are written in.
enum class PngLayout { Rgb8, Rgba8, Rgb16, Grey8, GreyAlpha16, Palette4 };

std::string LayoutName(PngLayout layout);
void PrintTo(PngLayout layout, std::ostream* out);

// An RGBA picture to be written as a PNG fixture.
struct RgbaPixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgba;  // 0xRRGGBBAA, row by row
};

// Writes the pixels in the given layout. Grey layouts take the red channel;
// Palette4 needs at most 16 distinct colours and keeps their alpha in tRNS.
void WritePngFixture(const std::filesystem::path& path, const RgbaPixels& pixels, PngLayout layout);

}  // namespace tavlo::picture::testing_support
