#pragma once
#include <string>
#include <vector>

#include "picture_file.h"
#include "png_io.h"

namespace tavlo::picture {

struct SheetEntry {
    std::string label;
    Picture picture;
};

// All pictures in a grid on a dark background, each in its own palette's
// colours with its label underneath. Every cell is as large as the largest
// picture, so sizes can be compared at a glance.
RasterImage MakeContactSheet(const std::vector<SheetEntry>& entries);

}  // namespace tavlo::picture
