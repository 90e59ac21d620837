#pragma once
#include <array>
#include <string>

#include "picture_file.h"
#include "png_io.h"

namespace tavlo::picture {

// What each of the money palette's sixteen colours is called.
constexpr std::array<const char*, kPaletteSize> kMoneyColourNames = {
    "black",     "navy",       "leaf green", "dark green", "red",       "violet", "brown",  "silver",
    "dark grey", "light blue", "gold",       "light cyan", "light red", "maroon", "yellow", "white",
};

// One line a colour, for the tool's help: "   10  gold        #FFAA00".
std::string MoneyColourList();

// A sheet of swatches, four by four, each with its colour's number, name and
// RGB value.
RasterImage MakePaletteSheet();

}  // namespace tavlo::picture
