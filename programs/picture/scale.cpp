/*
 * Shrinks an RGBA image in two passes, first across each row and then down each column. CoverageOf
 * works out beforehand, once for each direction, which source pixels feed each new pixel and by
 * what share. Both passes add up premultiplied linear light in doubles, and bytes come back only
 * at the end, so rounding to 8 bits happens once.
 */
#include "scale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace tavlo::picture {

namespace {

constexpr int kRgbaChannels = 4;

// Premultiplied linear red, green and blue, and alpha, each 0 to 1.
using Light = std::array<double, kRgbaChannels>;

std::array<double, 256> LinearTable() {
    std::array<double, 256> table{};
    for (int value = 0; value < 256; ++value) {
        const double v = value / 255.0;
        // The sRGB curve is a straight line near black and a power above it: bytes 0 to 10 take
        // the line, since 10 / 255 is 0.039, and 11 upwards the power.
        table[static_cast<size_t>(value)] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    return table;
}

uint8_t ToSrgb(double linear) {
    // Clamped first, so that the rounded result stays within 0 to 255 and the cast to a byte
    // cannot wrap.
    const double v = std::clamp(linear, 0.0, 1.0);
    const double srgb = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
    return static_cast<uint8_t>(std::lround(srgb * 255.0));
}

// Which source pixels each destination pixel of a line covers, and how much
// of each: source pixel `first + k` with weight `weights[k]`, which sum to 1.
struct Coverage {
    int first = 0;
    std::vector<double> weights;
};

// Maps each new pixel back to a span of the source line and weights each pixel by its overlap with
// that span. From 5 pixels to 2 the scale is 2.5: the first takes pixels 0 to 2 with 0.4, 0.4 and
// 0.2, the second pixels 2 to 4 with 0.2, 0.4 and 0.4.
std::vector<Coverage> CoverageOf(int sourceSize, int size) {
    std::vector<Coverage> line(static_cast<size_t>(size));
    const double scale = static_cast<double>(sourceSize) / size;
    for (int i = 0; i < size; ++i) {
        const double start = i * scale;
        const double end = (i + 1) * scale;
        Coverage& coverage = line[static_cast<size_t>(i)];
        coverage.first = static_cast<int>(std::floor(start));
        // A span ending on a pixel's edge leaves out the pixel beyond it. The minimum keeps a
        // rounding error in `end` from reaching past the line.
        const int last = std::min(sourceSize - 1, static_cast<int>(std::ceil(end)) - 1);
        for (int s = coverage.first; s <= last; ++s) {
            const double overlap = std::min(end, s + 1.0) - std::max(start, static_cast<double>(s));
            coverage.weights.push_back(std::max(0.0, overlap) / scale);
        }
    }
    return line;
}

}  // namespace

RasterImage ScaleDown(const RasterImage& rgba, int width, int height) {
    if (rgba.channels != kRgbaChannels) throw std::invalid_argument("ScaleDown needs RGBA samples");
    if (width < 1 || height < 1 || width > rgba.width || height > rgba.height) {
        throw std::invalid_argument("ScaleDown makes an image smaller only");
    }
    static const std::array<double, 256> kLinear = LinearTable();

    // Across, in premultiplied linear light, then down.
    const std::vector<Coverage> across = CoverageOf(rgba.width, width);
    // As wide as the result but still as tall as the source.
    std::vector<Light> narrowed(static_cast<size_t>(width) * rgba.height, Light{});
    for (int y = 0; y < rgba.height; ++y) {
        const uint8_t* sourceRow = &rgba.samples[static_cast<size_t>(y) * rgba.width * kRgbaChannels];
        for (int x = 0; x < width; ++x) {
            const Coverage& coverage = across[static_cast<size_t>(x)];
            Light& sum = narrowed[static_cast<size_t>(y) * width + x];
            for (size_t k = 0; k < coverage.weights.size(); ++k) {
                const uint8_t* pixel = sourceRow + (static_cast<size_t>(coverage.first) + k) * kRgbaChannels;
                const double alpha = pixel[3] / 255.0;
                const double weight = coverage.weights[k];
                for (int c = 0; c < 3; ++c) sum[static_cast<size_t>(c)] += kLinear[pixel[c]] * alpha * weight;
                sum[3] += alpha * weight;
            }
        }
    }
    const std::vector<Coverage> down = CoverageOf(rgba.height, height);
    RasterImage scaled{width, height, kRgbaChannels, {}};
    scaled.samples.reserve(static_cast<size_t>(width) * height * kRgbaChannels);
    for (int y = 0; y < height; ++y) {
        const Coverage& coverage = down[static_cast<size_t>(y)];
        for (int x = 0; x < width; ++x) {
            Light sum{};
            for (size_t k = 0; k < coverage.weights.size(); ++k) {
                const Light& from = narrowed[static_cast<size_t>(coverage.first + static_cast<int>(k)) * width + x];
                for (int c = 0; c < kRgbaChannels; ++c) sum[c] += from[c] * coverage.weights[k];
            }
            const double alpha = std::clamp(sum[3], 0.0, 1.0);
            // Dividing by alpha undoes the premultiplying. An opaque white pixel averaged with a
            // transparent one gives 0.5 / 0.5, still white, at alpha 128. Where alpha is 0 there
            // is no colour to recover, and black avoids 0 / 0.
            for (int c = 0; c < 3; ++c) scaled.samples.push_back(alpha > 0 ? ToSrgb(sum[c] / alpha) : 0);
            scaled.samples.push_back(static_cast<uint8_t>(std::lround(alpha * 255.0)));
        }
    }
    return scaled;
}

}  // namespace tavlo::picture
