// Any bytes as a teacher's PNG, made into a picture as frompng and install
// make it: read by libpng, checked, scaled down to the room of one of the
// game's pictures or kept as it is, mapped to the money palette, dithered
// or not. The conversion must either refuse the file with its own message
// or give a picture the game can draw: within the screen, of the size the
// rules give, in the sixteen colours, that survives its own file format.
#include <zlib.h>

#include <exception>
#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "fuzz_support.h"
#include "picture_file.h"
#include "png_conversion.h"
#include "png_io.h"
#include "slots.h"

namespace tavlo::fuzz {
namespace {

using picture::ConversionError;
using picture::ConvertOptions;

// The first byte's bits: which picture it is made for, --dither, --exact.
constexpr uint8_t kSlotBits = 0x03;
constexpr uint8_t kDitherBit = 0x04;
constexpr uint8_t kExactBit = 0x08;
constexpr const char* kOutputs[] = {"drawing.bgi", "quarter.bgi", "loonie.bgi", "20$c.bgi"};

// The PNG with each whole chunk's CRC made right. libpng refuses a chunk
// whose CRC is wrong, and nearly every change the fuzzer makes would break
// one: so that its changes reach the header, the palette, the image data
// and the rest, the check puts the CRCs right before the file is read.
std::vector<uint8_t> WithRightCrcs(std::span<const uint8_t> png) {
    constexpr size_t kSignatureBytes = 8;
    constexpr size_t kLengthBytes = 4;
    constexpr size_t kTypeBytes = 4;
    constexpr size_t kCrcBytes = 4;
    std::vector<uint8_t> bytes(png.begin(), png.end());
    size_t at = kSignatureBytes;
    while (at + kLengthBytes + kTypeBytes <= bytes.size()) {
        const size_t length =
            size_t{bytes[at]} << 24 | size_t{bytes[at + 1]} << 16 | size_t{bytes[at + 2]} << 8 | bytes[at + 3];
        const size_t typeAt = at + kLengthBytes;
        if (length > bytes.size() || typeAt + kTypeBytes + length + kCrcBytes > bytes.size()) break;
        const size_t crcAt = typeAt + kTypeBytes + length;
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), bytes.data() + typeAt, static_cast<uInt>(kTypeBytes + length));
        for (size_t i = 0; i < kCrcBytes; ++i) bytes[crcAt + i] = static_cast<uint8_t>(crc >> (8 * (3 - i)));
        at = crcAt + kCrcBytes;
    }
    return bytes;
}

std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

Problem CheckPicture(const picture::Picture& made, const picture::Slot* slot, const ConvertOptions& options,
                     const std::string& path) {
    if (made.pixels.size() != static_cast<size_t>(made.width) * made.height)
        return "the picture has " + std::to_string(made.pixels.size()) + " pixels for " +
               SizeText(made.width, made.height);
    for (const uint8_t pixel : made.pixels)
        if (pixel >= kPaletteSize) return "a pixel of colour " + std::to_string(pixel);
    if (made.palette.count != picture::kMoneyPalette.count || made.palette.colors != picture::kMoneyPalette.colors)
        return "the picture is not in the money palette";
    if (slot) {
        if (made.width < picture::kSmallestSide || made.height < picture::kSmallestSide)
            return std::string("a ") + SizeText(made.width, made.height) + " picture was made for " + slot->name;
        if (!options.exact && !picture::FitsSlot(*slot, made.width, made.height))
            return "a " + SizeText(made.width, made.height) + " picture does not fit " + slot->name;
    } else {
        // Kept at the PNG's own size.
        const picture::PngReader reader(path);
        if (reader.width() != made.width || reader.height() != made.height)
            return "a " + SizeText(reader.width(), reader.height()) + " PNG became " +
                   SizeText(made.width, made.height);
    }
    std::vector<uint8_t> file;
    try {
        file = picture::EncodePicture(made);
    } catch (const std::exception& error) {
        return std::string("the picture made cannot be written: ") + error.what();
    }
    try {
        const picture::Picture back = picture::DecodePicture(file);
        if (back.width != made.width || back.height != made.height || back.pixels != made.pixels)
            return "the picture file written reads back as another picture";
    } catch (const std::exception& error) {
        return std::string("the picture file written cannot be read: ") + error.what();
    }
    return std::nullopt;
}

}  // namespace

Problem CheckPngInput(std::span<const uint8_t> input) {
    if (input.empty()) return std::nullopt;
    const uint8_t choice = input[0];
    const std::string output = kOutputs[choice & kSlotBits];
    const picture::Slot* slot = picture::SlotFor(output);
    ConvertOptions options;
    options.dithering = (choice & kDitherBit) ? picture::Dithering::ErrorDiffusion : picture::Dithering::Off;
    options.exact = (choice & kExactBit) != 0;
    const MemoryFile png(WithRightCrcs(input.subspan(1)));

    picture::Conversion conversion;
    try {
        conversion = picture::ConvertPng(png.path(), output, slot, options);
    } catch (const ConversionError& error) {
        const std::string message = error.what();
        if (message.rfind(png.path() + ": ", 0) != 0) return "a refusal that does not name the file: " + message;
        return std::nullopt;
    } catch (const std::exception& error) {
        return std::string("the conversion threw ") + error.what();
    }
    return CheckPicture(conversion.picture, slot, options, png.path());
}

}  // namespace tavlo::fuzz
