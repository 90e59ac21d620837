#include "colour_space.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavlo::picture {

namespace {

// sRGB's transfer curve undone: light intensity 0 to 1.
double Linear(double channel) {
    const double value = std::clamp(channel, 0.0, 255.0) / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double LabCurve(double ratio) {
    constexpr double kEpsilon = 216.0 / 24389.0;
    constexpr double kKappa = 24389.0 / 27.0;
    return ratio > kEpsilon ? std::cbrt(ratio) : (kKappa * ratio + 16.0) / 116.0;
}

constexpr double kLightnessWeight = 0.25;

}  // namespace

LabColour SrgbToLab(double red, double green, double blue) {
    const double r = Linear(red);
    const double g = Linear(green);
    const double b = Linear(blue);
    // sRGB primaries to CIE XYZ, each divided by the D65 white's value.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const double fx = LabCurve(x);
    const double fy = LabCurve(y);
    const double fz = LabCurve(z);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double ColourDifference(const LabColour& first, const LabColour& second) {
    const double dl = first.l - second.l;
    const double da = first.a - second.a;
    const double db = first.b - second.b;
    return kLightnessWeight * dl * dl + da * da + db * db;
}

PaletteMatcher::PaletteMatcher(const EgaPalette& palette) {
    for (size_t entry = 0; entry < palette.size(); ++entry) {
        const uint32_t rgb = EgaToRgb(palette[entry]);
        rgb_[entry] = rgb;
        lab_[entry] = SrgbToLab((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
}

uint8_t PaletteMatcher::nearest(double red, double green, double blue) const {
    const LabColour colour = SrgbToLab(red, green, blue);
    uint8_t nearest = 0;
    double nearestDifference = std::numeric_limits<double>::infinity();
    for (size_t entry = 0; entry < lab_.size(); ++entry) {
        const double difference = ColourDifference(colour, lab_[entry]);
        if (difference < nearestDifference) {
            nearest = static_cast<uint8_t>(entry);
            nearestDifference = difference;
        }
    }
    return nearest;
}

}  // namespace tavlo::picture
