#pragma once
#include <array>
#include <cstdint>

#include "ega.h"

namespace tavlo::picture {

// A colour in CIE L*a*b* (D65 white): L from 0 (black) to 100 (white), a
// from green to red, b from blue to yellow.
struct LabColour {
    double l = 0;
    double a = 0;
    double b = 0;
};

// An sRGB colour, each channel 0 to 255.
LabColour SrgbToLab(double red, double green, double blue);

// How different two colours look: the squared Lab distance with lightness
// differences counted at half their size (the 2:1 lightness-to-colour
// weighting of textile matching). With sixteen colours a shade cannot be
// kept anyway, so a dark gold should stay gold rather than turn brown, and
// a purple violet rather than grey.
double ColourDifference(const LabColour& first, const LabColour& second);

// Finds, for any colour, the palette entry that looks nearest to it.
class PaletteMatcher {
public:
    explicit PaletteMatcher(const EgaPalette& palette);

    // The entry nearest to the sRGB colour; on a tie, the lower number, so a
    // colour the palette holds maps to the first entry holding it.
    uint8_t nearest(double red, double green, double blue) const;
    // The entry's colour as 0xRRGGBB.
    uint32_t rgb(uint8_t entry) const { return rgb_[entry]; }

private:
    std::array<uint32_t, kPaletteSize> rgb_{};
    std::array<LabColour, kPaletteSize> lab_{};
};

}  // namespace tavlo::picture
