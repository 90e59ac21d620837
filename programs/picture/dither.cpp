#include "dither.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "colour_space.h"

namespace tavlo::picture {

namespace {

constexpr int kRgbaChannels = 4;

struct Rgb {
    double channel[3] = {0, 0, 0};
};

Rgb BlendOverBlack(const uint8_t* rgba) {
    const uint32_t alpha = rgba[3];
    Rgb rgb;
    for (int c = 0; c < 3; ++c) rgb.channel[c] = static_cast<double>((rgba[c] * alpha + 127) / 255);
    return rgb;
}

// The nearest entry of each whole-numbered colour, found once.
class CachedMatcher {
public:
    explicit CachedMatcher(const EgaPalette& palette) : matcher_(palette) {}

    uint8_t nearest(const Rgb& colour) {
        int rounded[3];
        for (int c = 0; c < 3; ++c)
            rounded[c] = static_cast<int>(std::lround(std::clamp(colour.channel[c], 0.0, 255.0)));
        const uint32_t key = (static_cast<uint32_t>(rounded[0]) << 16) | (rounded[1] << 8) | rounded[2];
        const auto found = cache_.find(key);
        if (found != cache_.end()) return found->second;
        const uint8_t entry = matcher_.nearest(rounded[0], rounded[1], rounded[2]);
        cache_.emplace(key, entry);
        return entry;
    }

    uint32_t rgb(uint8_t entry) const { return matcher_.rgb(entry); }

private:
    PaletteMatcher matcher_;
    std::unordered_map<uint32_t, uint8_t> cache_;
};

}  // namespace

std::vector<uint8_t> MapColours(const RasterImage& rgba, const EgaPalette& palette, Dithering dithering) {
    if (rgba.channels != kRgbaChannels) throw std::invalid_argument("MapColours needs RGBA samples");
    const size_t pixelCount = static_cast<size_t>(rgba.width) * rgba.height;
    if (rgba.samples.size() < pixelCount * kRgbaChannels) throw std::invalid_argument("MapColours: too few samples");
    CachedMatcher matcher(palette);
    std::vector<uint8_t> colours(pixelCount, 0);
    auto opaqueAt = [&](int x, int y) { return rgba.samples[(static_cast<size_t>(y) * rgba.width + x) * 4 + 3] != 0; };

    if (dithering == Dithering::Off) {
        for (size_t at = 0; at < pixelCount; ++at) {
            const uint8_t* pixel = &rgba.samples[at * kRgbaChannels];
            if (pixel[3] != 0) colours[at] = matcher.nearest(BlendOverBlack(pixel));
        }
        return colours;
    }

    // The error carried into this row and the next, one entry per column.
    std::vector<Rgb> thisRow(static_cast<size_t>(rgba.width));
    std::vector<Rgb> nextRow(static_cast<size_t>(rgba.width));
    for (int y = 0; y < rgba.height; ++y) {
        const bool leftward = y % 2 == 1;
        const int step = leftward ? -1 : 1;
        for (int i = 0; i < rgba.width; ++i) {
            const int x = leftward ? rgba.width - 1 - i : i;
            const size_t at = static_cast<size_t>(y) * rgba.width + x;
            const uint8_t* pixel = &rgba.samples[at * kRgbaChannels];
            if (pixel[3] == 0) continue;
            Rgb wanted = BlendOverBlack(pixel);
            for (int c = 0; c < 3; ++c) {
                wanted.channel[c] =
                    std::clamp(wanted.channel[c] + thisRow[static_cast<size_t>(x)].channel[c], 0.0, 255.0);
            }
            const uint8_t entry = matcher.nearest(wanted);
            colours[at] = entry;
            const uint32_t shown = matcher.rgb(entry);
            const int shownChannel[3] = {static_cast<int>((shown >> 16) & 0xFF), static_cast<int>((shown >> 8) & 0xFF),
                                         static_cast<int>(shown & 0xFF)};
            auto pass = [&](std::vector<Rgb>& row, int column, int rowY, double share, int c, double error) {
                if (column < 0 || column >= rgba.width || rowY >= rgba.height || !opaqueAt(column, rowY)) return;
                row[static_cast<size_t>(column)].channel[c] += error * share;
            };
            for (int c = 0; c < 3; ++c) {
                const double error = wanted.channel[c] - shownChannel[c];
                pass(thisRow, x + step, y, 7.0 / 16, c, error);
                pass(nextRow, x - step, y + 1, 3.0 / 16, c, error);
                pass(nextRow, x, y + 1, 5.0 / 16, c, error);
                pass(nextRow, x + step, y + 1, 1.0 / 16, c, error);
            }
        }
        std::swap(thisRow, nextRow);
        std::fill(nextRow.begin(), nextRow.end(), Rgb{});
    }
    return colours;
}

}  // namespace tavlo::picture
