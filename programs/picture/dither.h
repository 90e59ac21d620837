#pragma once
#include <cstdint>
#include <vector>

#include "ega.h"
#include "png_io.h"

namespace tavlo::picture {

enum class Dithering { Off, ErrorDiffusion };

// The colour number of each pixel of an RGBA image, row by row, on a screen
// showing `palette`. Partly transparent pixels are first blended over black;
// fully transparent ones are colour 0. Without dithering each pixel takes
// the entry that looks nearest to it. With error diffusion (Floyd and
// Steinberg's weights, alternate rows right to left) what each pixel misses
// by is passed on to the neighbours not yet mapped, so that areas average
// to the colours between the palette's and a gradient stays a gradient.
// Transparent pixels neither take nor pass on any of it.
std::vector<uint8_t> MapColours(const RasterImage& rgba, const EgaPalette& palette, Dithering dithering);

}  // namespace tavlo::picture
