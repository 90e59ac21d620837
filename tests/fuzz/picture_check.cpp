// Any bytes as a picture file, drawn anywhere. The picture codec of the
// picture tool is a second reader of the same format, kept apart from
// ShowBGI on purpose for this check: both take the header's layout from
// picture_format.h, but each finds and checks the blocks its own way.
// Whatever the codec reads, ShowBGI must draw pixel for pixel; whatever it
// refuses, ShowBGI must refuse too, with the program's bad-picture ending.
#include <algorithm>
#include <cstring>
#include <optional>

#include "fuzz_checks.h"
#include "fuzz_support.h"
#include "picture_file.h"
#include "pictures/show_bgi.h"

namespace tavlo::fuzz {
namespace {

constexpr int kDrawn = 0;
constexpr size_t kPlaceBytes = 4;

int16_t Int16At(const uint8_t* bytes) { return static_cast<int16_t>(bytes[0] | (bytes[1] << 8)); }

std::optional<picture::Picture> CodecReading(std::span<const uint8_t> file) {
    try {
        return picture::DecodePicture(file);
    } catch (const picture::PictureError&) {
        return std::nullopt;
    }
}

// The program's ending, or kDrawn when ShowBGI returned.
int DrawWithShowBgi(const std::string& path, int16_t x, int16_t y) {
    QuietStandardError quiet;
    picFile = path.c_str();
    picX = x;
    picY = y;
    try {
        ShowBGI();
    } catch (const ProgramExit& end) {
        return end.code;
    }
    return kDrawn;
}

// One block as ShowBGI puts it: a single block, or one of five strips.
struct PlacedBlock {
    int top = 0;       // screen row of the block's first row
    int firstRow = 0;  // the picture row it starts with
    int rows = 0;
    bool drawn = false;
};

std::vector<PlacedBlock> PlaceBlocks(const picture::Picture& picture, int16_t x, int16_t y) {
    const bool single = picture.height <= kLastSingleBlockRow + 1;
    const int count = single ? 1 : kStripCount;
    const int rows = single ? picture.height : picture::StripLayoutFor(picture.width, picture.height).rows;
    const bool fitsAcross = x >= 0 && x + picture.width <= kScreenWidth;
    std::vector<PlacedBlock> blocks;
    for (int k = 0; k < count; ++k) {
        // picY is a 16-bit number: a strip's place wraps as it does.
        const auto top = static_cast<int16_t>(y + k * rows);
        blocks.push_back({top, k * rows, rows, fitsAcross && top >= 0});
    }
    return blocks;
}

Problem ComparePixels(const picture::Picture& picture, const Screen& screen, int16_t x,
                      const std::vector<PlacedBlock>& blocks) {
    std::vector<bool> coveredRows(static_cast<size_t>(screen.height()), false);
    for (const PlacedBlock& block : blocks) {
        if (!block.drawn) continue;
        for (int row = 0; row < block.rows && block.top + row < screen.height(); ++row) {
            coveredRows[static_cast<size_t>(block.top + row)] = true;
            const int pictureRow = block.firstRow + row;
            if (pictureRow >= picture.height) continue;  // the padding rows of the last strip
            for (int column = 0; column < picture.width; ++column) {
                if (screen.pixel(x + column, block.top + row) != picture.at(column, pictureRow)) {
                    return "picture pixel (" + std::to_string(column) + ", " + std::to_string(pictureRow) +
                           ") is drawn as " + std::to_string(screen.pixel(x + column, block.top + row)) +
                           ", the codec reads " + std::to_string(picture.at(column, pictureRow));
                }
            }
        }
    }
    // Everywhere else the screen is as initgraph left it, colour 0.
    const std::vector<uint8_t> blackRow(static_cast<size_t>(screen.width()), 0);
    const int left = std::clamp<int>(x, 0, screen.width());
    const int right = std::clamp<int>(x + picture.width, 0, screen.width());
    for (int y = 0; y < screen.height(); ++y) {
        const uint8_t* row = screen.pixels().data() + static_cast<size_t>(y) * screen.width();
        const bool covered = coveredRows[static_cast<size_t>(y)];
        const bool blackAround =
            covered ? std::memcmp(row, blackRow.data(), static_cast<size_t>(left)) == 0 &&
                          std::memcmp(row + right, blackRow.data(), static_cast<size_t>(screen.width() - right)) == 0
                    : std::memcmp(row, blackRow.data(), blackRow.size()) == 0;
        if (!blackAround) return "row " + std::to_string(y) + " changed outside the picture";
    }
    return std::nullopt;
}

bool WithinTheScreenSize(std::span<const uint8_t> file) {
    const auto header = picture::DecodeHeader(file);
    return header.lastColumn >= 0 && header.lastColumn < kScreenWidth && header.lastRow >= 0 &&
           header.lastRow < kScreenHeight;
}

}  // namespace

Problem CheckPictureInput(std::span<const uint8_t> input) {
    if (input.size() < kPlaceBytes) return std::nullopt;
    const int16_t x = Int16At(input.data());
    const int16_t y = Int16At(input.data() + 2);
    const auto file = input.subspan(kPlaceBytes);
    const MemoryFile pictureFile(file);
    FuzzMachine& fuzz = StartMachine({});
    const int ending = DrawWithShowBgi(pictureFile.path(), x, y);
    const auto codec = CodecReading(file);

    if (ending != kDrawn && ending != kFaultStatus)
        return "ShowBGI ended the program with code " + std::to_string(ending);
    if (codec && ending != kDrawn) return std::string("ShowBGI refused a picture the codec reads");
    if (ending == kFaultStatus) {
        if (fuzz.machine.screen().mode() != Screen::Mode::Text)
            return std::string("a bad picture left the graphics screen open");
        return std::nullopt;
    }
    if (!codec) {
        if (file.size() >= kPictureHeaderSize && WithinTheScreenSize(file)) {
            return std::string("ShowBGI drew a picture the codec refuses");
        }
        return std::nullopt;
    }
    const Screen& screen = fuzz.machine.screen();
    if (screen.palette() != picture::ApplyPalette(codec->palette))
        return std::string("the palette differs from the file's");
    const auto blocks = PlaceBlocks(*codec, x, y);
    if (blocks.size() > 1 && picY != static_cast<int16_t>(y + kStripCount * blocks[0].rows)) {
        return "picY is " + std::to_string(picY) + " after the strips";
    }
    if (blocks.size() == 1 && picY != y) return std::string("a single block moved picY");
    return ComparePixels(*codec, screen, x, blocks);
}

}  // namespace tavlo::fuzz
