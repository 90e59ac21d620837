#pragma once
#include <map>
#include <string>

#include "picture_file.h"
#include "png_io.h"

namespace tavlo::picture {

// The eleven pictures by the names the game opens them by.
using PictureSet = std::map<std::string, Picture>;

// Three screens side by side, drawn as the game draws its questions: a
// count-cents row of six coins, a count-dollars grid of six notes and dollar
// coins, and a dollars-and-cents question of three and five, each with its
// prompt. Every picture is placed and clipped as the game places it, later
// ones over earlier ones, so whatever the game would hide is hidden here.
// Throws std::out_of_range when one of the eleven is missing.
RasterImage MakePreview(const PictureSet& pictures);

}  // namespace tavlo::picture
