#include "picture_colours.h"

#include <limits>
#include <stdexcept>

namespace tavlo::picture {

namespace {

constexpr int kRgbChannels = 3;
constexpr int kRgbaChannels = 4;

int Channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

int SquaredDistance(uint32_t a, uint32_t b) {
    int sum = 0;
    for (int shift : {16, 8, 0}) {
        const int difference = Channel(a, shift) - Channel(b, shift);
        sum += difference * difference;
    }
    return sum;
}

uint32_t BlendOverBlack(const uint8_t* rgba) {
    const uint32_t alpha = rgba[3];
    auto blend = [alpha](uint8_t value) -> uint32_t { return (value * alpha + 127) / 255; };
    return (blend(rgba[0]) << 16) | (blend(rgba[1]) << 8) | blend(rgba[2]);
}

}  // namespace

RasterImage PictureToRgb(const Picture& picture) {
    const EgaPalette palette = ApplyPalette(picture.palette);
    RasterImage image{picture.width, picture.height, kRgbChannels, {}};
    image.samples.reserve(picture.pixels.size() * kRgbChannels);
    for (uint8_t color : picture.pixels) {
        const uint32_t rgb = EgaToRgb(palette[color & 0x0F]);
        for (int shift : {16, 8, 0}) image.samples.push_back(static_cast<uint8_t>(Channel(rgb, shift)));
    }
    return image;
}

uint8_t NearestColour(uint32_t rgb, const EgaPalette& palette) {
    uint8_t nearest = 0;
    int nearestDistance = std::numeric_limits<int>::max();
    for (size_t entry = 0; entry < palette.size(); ++entry) {
        const int distance = SquaredDistance(rgb, EgaToRgb(palette[entry]));
        if (distance < nearestDistance) {
            nearest = static_cast<uint8_t>(entry);
            nearestDistance = distance;
        }
    }
    return nearest;
}

Picture PictureFromRgba(const RasterImage& rgba, const PaletteRecord& palette) {
    if (rgba.channels != kRgbaChannels) throw std::invalid_argument("PictureFromRgba needs RGBA samples");
    const EgaPalette screenPalette = ApplyPalette(palette);
    Picture picture{rgba.width, rgba.height, {}, palette};
    picture.pixels.reserve(static_cast<size_t>(rgba.width) * rgba.height);
    for (size_t at = 0; at + kRgbaChannels <= rgba.samples.size(); at += kRgbaChannels) {
        const uint8_t* pixel = &rgba.samples[at];
        picture.pixels.push_back(pixel[3] == 0 ? 0 : NearestColour(BlendOverBlack(pixel), screenPalette));
    }
    return picture;
}

}  // namespace tavlo::picture
