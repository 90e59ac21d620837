#include "png_conversion.h"

#include "picture_colours.h"
#include "png_io.h"
#include "scale.h"

namespace tavlo::picture {

namespace {

std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

RasterImage ReadPngForPicture(const std::string& path) {
    try {
        PngReader reader(path);
        if (auto problem = SizeProblem(reader.width(), reader.height())) throw ConversionError(path, *problem);
        return reader.readRgba();
    } catch (const PngError& error) {
        throw ConversionError(path, error.what());
    }
}

// Pictures for one of the game's slots may come larger, as they are scaled
// down; the limit keeps the decoded image within a few tens of megabytes.
constexpr int kLargestSlotSource = 4096;

RasterImage ReadPngForSlot(const std::string& path) {
    try {
        PngReader reader(path);
        if (reader.width() > kLargestSlotSource || reader.height() > kLargestSlotSource) {
            throw ConversionError(path, "picture size " + SizeText(reader.width(), reader.height()) +
                                            " is larger than " + SizeText(kLargestSlotSource, kLargestSlotSource));
        }
        return reader.readRgba();
    } catch (const PngError& error) {
        throw ConversionError(path, error.what());
    }
}

// What `input` becomes as the game's picture in `slot`: scaled down to fit
// it, or refused when too small; with --exact, as it is, with a warning
// when the game cannot show it whole.
RasterImage FitToSlot(const std::string& input, const std::string& output, const Slot& slot,
                      const ConvertOptions& options, Conversion& conversion) {
    RasterImage image = ReadPngForSlot(input);
    const std::string size = SizeText(image.width, image.height);
    const std::string room = SlotText(slot);
    // Not even --exact keeps a picture this small: the game would count a
    // coin the child cannot see.
    if (image.width < kSmallestSide || image.height < kSmallestSide) {
        throw ConversionError(input, "a " + size + " picture is too small for " + slot.name +
                                         ", which needs at least " + SizeText(kSmallestSide, kSmallestSide) +
                                         (options.exact ? ", even with --exact" : ""));
    }
    if (options.exact) {
        if (auto problem = SizeProblem(image.width, image.height)) throw ConversionError(input, *problem);
        if (!FitsSlot(slot, image.width, image.height)) {
            conversion.warnings.push_back(output + ": " + size + " does not fit its room, " + room +
                                          ", so the game will hide part of it or of its neighbours");
        }
        return image;
    }
    const Size fitted = FitInSlot(slot, image.width, image.height);
    if (fitted.width == image.width && fitted.height == image.height) return image;
    if (fitted.width < kSmallestSide || fitted.height < kSmallestSide) {
        throw ConversionError(input, "a " + size + " picture is too long and thin for " + slot.name +
                                         ": fitted to its room, " + room + ", it would be " +
                                         SizeText(fitted.width, fitted.height) + ", under " +
                                         SizeText(kSmallestSide, kSmallestSide));
    }
    conversion.notes.push_back(output + ": scaled " + size + " down to " + SizeText(fitted.width, fitted.height) +
                               " to fit its room, " + room);
    return ScaleDown(image, fitted.width, fitted.height);
}

}  // namespace

Conversion ConvertPng(const std::string& input, const std::string& output, const Slot* slot,
                      const ConvertOptions& options) {
    Conversion conversion;
    const RasterImage image = slot ? FitToSlot(input, output, *slot, options, conversion) : ReadPngForPicture(input);
    conversion.picture = PictureFromRgba(image, kMoneyPalette, options.dithering);
    return conversion;
}

}  // namespace tavlo::picture
