#include "picture_file.h"

#include <algorithm>
#include <optional>
#include <string>

#include "image_block.h"

namespace tavlo::picture {

namespace {

constexpr size_t kPaletteCountByte = 2;
constexpr size_t kPaletteValuesByte = 3;
constexpr size_t kLastColumnByte = 19;
constexpr size_t kLastRowByte = 21;
constexpr size_t kDataOffsetByte = 23;

void PutWord(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void PutLong(uint8_t* at, uint32_t value) {
    PutWord(at, static_cast<uint16_t>(value & 0xFFFF));
    PutWord(at + 2, static_cast<uint16_t>(value >> 16));
}

uint16_t GetWord(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

uint32_t GetLong(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
           (static_cast<uint32_t>(at[3]) << 24);
}

std::string SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

bool IsSingleBlock(int height) { return height <= kLastSingleBlockRow + 1; }

void CheckSize(int width, int height) {
    if (auto problem = SizeProblem(width, height)) throw PictureError(*problem);
}

// Reads one block of the expected size starting at `offset`, copying its
// rows into `picture` from `firstRow` on; rows past the picture are dropped.
void ReadBlock(std::span<const uint8_t> file, size_t offset, int blockRows, int firstRow, Picture& picture,
               const std::string& name) {
    const size_t length = BlockLength(picture.width, blockRows);
    if (offset > file.size() || file.size() - offset < length) {
        throw PictureError(name + " needs " + std::to_string(length) + " bytes at offset " + std::to_string(offset) +
                           " but the file is " + std::to_string(file.size()) + " bytes");
    }
    // The words are checked before the pixels are read: a block may claim
    // more than the bytes the header gives it.
    const auto size = BlockDimensions(file.subspan(offset, length));
    if (size->width != picture.width || size->height != blockRows) {
        throw PictureError(name + " is " + SizeText(size->width, size->height) + " but the header needs " +
                           SizeText(picture.width, blockRows));
    }
    const auto block = DecodeBlock(file.subspan(offset, length));
    const int rows = std::min(blockRows, picture.height - firstRow);
    std::copy_n(block->pixels.begin(), static_cast<size_t>(rows) * picture.width,
                picture.pixels.begin() + static_cast<ptrdiff_t>(firstRow) * picture.width);
}

}  // namespace

StripLayout StripLayoutFor(int width, int height) {
    StripLayout layout;
    layout.rows = height / kStripCount + 1;
    layout.blockBytes = BlockLength(width, layout.rows);
    return layout;
}

std::optional<std::string> SizeProblem(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxWidth || height > kMaxHeight) {
        return "picture size " + SizeText(width, height) + " is outside 1x1 to " + SizeText(kMaxWidth, kMaxHeight);
    }
    if (IsSingleBlock(height) && ImageSize(0, 0, width - 1, height - 1) == kImageSizeTooLarge) {
        return "a " + SizeText(width, height) + " picture needs a single block of " +
               std::to_string(BlockLength(width, height)) + " bytes, 65,536 or more";
    }
    return std::nullopt;
}

std::array<uint8_t, kHeaderSize> EncodeHeader(const PictureHeader& header) {
    std::array<uint8_t, kHeaderSize> bytes{};
    bytes[kPaletteCountByte] = header.palette.count;
    for (size_t entry = 0; entry < header.palette.values.size(); ++entry) {
        bytes[kPaletteValuesByte + entry] = static_cast<uint8_t>(header.palette.values[entry]);
    }
    PutWord(&bytes[kLastColumnByte], static_cast<uint16_t>(header.lastColumn));
    PutWord(&bytes[kLastRowByte], static_cast<uint16_t>(header.lastRow));
    PutLong(&bytes[kDataOffsetByte], header.dataOffset);
    return bytes;
}

std::vector<uint8_t> EncodeImageData(int width, int height, std::span<const uint8_t> pixels) {
    CheckSize(width, height);
    const size_t pixelCount = static_cast<size_t>(width) * height;
    if (pixels.size() != pixelCount) {
        throw PictureError("a " + SizeText(width, height) + " picture needs " + std::to_string(pixelCount) +
                           " pixels, not " + std::to_string(pixels.size()));
    }
    if (IsSingleBlock(height)) return EncodeBlock(width, height, pixels);

    const StripLayout layout = StripLayoutFor(width, height);
    std::vector<uint8_t> padded(pixels.begin(), pixels.end());
    padded.resize(static_cast<size_t>(width) * layout.rows * kStripCount, 0);
    std::vector<uint8_t> data;
    data.reserve(layout.blockBytes * kStripCount);
    const size_t stripPixels = static_cast<size_t>(width) * layout.rows;
    for (int strip = 0; strip < kStripCount; ++strip) {
        const auto block = EncodeBlock(width, layout.rows, std::span(padded).subspan(strip * stripPixels, stripPixels));
        data.insert(data.end(), block.begin(), block.end());
    }
    return data;
}

std::vector<uint8_t> EncodePicture(const Picture& picture, uint32_t dataOffset) {
    if (dataOffset < kHeaderSize) {
        throw PictureError("data offset " + std::to_string(dataOffset) + " lies inside the header");
    }
    PictureHeader header;
    header.palette = picture.palette;
    header.lastColumn = static_cast<int16_t>(picture.width - 1);
    header.lastRow = static_cast<int16_t>(picture.height - 1);
    header.dataOffset = dataOffset;
    const auto data = EncodeImageData(picture.width, picture.height, picture.pixels);
    const auto headerBytes = EncodeHeader(header);

    std::vector<uint8_t> file(dataOffset, 0);
    std::copy(headerBytes.begin(), headerBytes.end(), file.begin());
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

PictureHeader DecodeHeader(std::span<const uint8_t> file) {
    if (file.size() < kHeaderSize) {
        throw PictureError("the file is " + std::to_string(file.size()) + " bytes, shorter than the " +
                           std::to_string(kHeaderSize) + "-byte header");
    }
    PictureHeader header;
    header.palette.count = file[kPaletteCountByte];
    for (size_t entry = 0; entry < header.palette.values.size(); ++entry) {
        header.palette.values[entry] = static_cast<int8_t>(file[kPaletteValuesByte + entry]);
    }
    header.lastColumn = static_cast<int16_t>(GetWord(&file[kLastColumnByte]));
    header.lastRow = static_cast<int16_t>(GetWord(&file[kLastRowByte]));
    header.dataOffset = GetLong(&file[kDataOffsetByte]);
    return header;
}

Picture DecodePicture(std::span<const uint8_t> file) {
    const PictureHeader header = DecodeHeader(file);
    Picture picture;
    picture.width = header.lastColumn + 1;
    picture.height = header.lastRow + 1;
    picture.palette = header.palette;
    CheckSize(picture.width, picture.height);
    picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, 0);

    if (IsSingleBlock(picture.height)) {
        ReadBlock(file, header.dataOffset, picture.height, 0, picture, "the image block");
        return picture;
    }
    const StripLayout layout = StripLayoutFor(picture.width, picture.height);
    for (int strip = 0; strip < kStripCount; ++strip) {
        const size_t offset = header.dataOffset + strip * layout.blockBytes;
        ReadBlock(file, offset, layout.rows, strip * layout.rows, picture, "strip " + std::to_string(strip + 1));
    }
    return picture;
}

EgaPalette ApplyPalette(const PaletteRecord& record) {
    EgaPalette palette = kDefaultPalette;
    const size_t count = std::min<size_t>(record.count, kPaletteSize);
    for (size_t entry = 0; entry < count; ++entry) {
        if (record.values[entry] >= 0) palette[entry] = static_cast<uint8_t>(record.values[entry] & 0x3F);
    }
    return palette;
}

}  // namespace tavlo::picture
