#pragma once
#include "png_io.h"

namespace tavlo::picture {

// An RGBA image made smaller by area averaging: each new pixel is the mean
// of the part of the original it covers, weighted by how much of each pixel
// falls inside it, in linear light and with colours weighted by their alpha
// (so a coin's edge fades into the black around it, not into the colour a
// transparent pixel happens to carry). The size must be 1 x 1 up to the
// image's own.
RasterImage ScaleDown(const RasterImage& rgba, int width, int height);

}  // namespace tavlo::picture
