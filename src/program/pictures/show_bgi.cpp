#include "show_bgi.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace tavlo {

const char* picFile = "";
int16_t picX = 0;
int16_t picY = 0;

namespace {

constexpr int16_t kLastSingleBlockRow = 280;
// What imagesize gives for a block that would reach 65,536 bytes.
constexpr uint16_t kImageSizeTooLarge = 0xFFFF;
constexpr int kStripCount = 5;
constexpr int16_t kBadPictureExit = 2;
constexpr int16_t kOutOfMemoryExit = 12;

int16_t Int16At(const uint8_t* bytes) { return static_cast<int16_t>(bytes[0] | (bytes[1] << 8)); }

uint16_t Word(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

// A picture that cannot be drawn would leave a question with money on it
// that the child cannot see: the program ends instead.
[[noreturn]] void BadPicture(const char* problem) {
    closegraph();
    const std::string line = std::string("tavlo-penka: ") + picFile + ": " + problem;
    reporterror(line.c_str());
    exit(kBadPictureExit);
}

[[noreturn]] void OutOfHeapSpace() {
    closegraph();
    printf("ShowBGI> Out of heap space.\n");
    printf("ShowBGI> Press any key to abort");
    getch();
    exit(kOutOfMemoryExit);
}

// Reads one block of `length` bytes whose words must give the picture's
// last column and the block's last row, and puts it at (picX, picY).
void DrawBlock(DataFile& file, uint16_t length, int16_t lastColumn, int16_t lastRow) {
    Buffer buffer = allocbuffer(length);
    if (!buffer) OutOfHeapSpace();
    if (file.read(buffer.get(), length) != length) BadPicture("the file is shorter than its picture needs");
    if (Word(buffer.get()) != static_cast<uint16_t>(lastColumn) ||
        Word(buffer.get() + 2) != static_cast<uint16_t>(lastRow)) {
        BadPicture("a block's size disagrees with the header");
    }
    putimage(picX, picY, {buffer.get(), length}, COPY_PUT);
}

}  // namespace

PictureHeader DecodePictureHeader(const uint8_t (&bytes)[kPictureHeaderSize]) {
    PictureHeader header;
    std::memcpy(&header.palette, bytes + 2, sizeof header.palette);
    header.lastColumn = Int16At(bytes + 19);
    header.lastRow = Int16At(bytes + 21);
    header.dataOffset = static_cast<uint32_t>(bytes[23]) | (static_cast<uint32_t>(bytes[24]) << 8) |
                        (static_cast<uint32_t>(bytes[25]) << 16) | (static_cast<uint32_t>(bytes[26]) << 24);
    return header;
}

void ShowBGI() {
    DataFile file;
    if (!file.open(picFile)) BadPicture((std::string("the file cannot be opened: ") + file.failure()).c_str());
    uint8_t headerBytes[kPictureHeaderSize];
    if (file.read(headerBytes, sizeof headerBytes) != sizeof headerBytes)
        BadPicture("the file is shorter than its header");
    const PictureHeader header = DecodePictureHeader(headerBytes);
    const uint16_t blockLength = imagesize(0, 0, header.lastColumn, header.lastRow);
    setallpalette(header.palette);
    if (header.lastColumn < 0 || header.lastRow < 0) BadPicture("the header gives a negative size");
    if (!file.seek(header.dataOffset)) BadPicture("the file is shorter than its picture needs");
    if (header.lastRow <= kLastSingleBlockRow) {
        if (blockLength == kImageSizeTooLarge) BadPicture("the picture needs a block of 65,536 bytes or more");
        DrawBlock(file, blockLength, header.lastColumn, header.lastRow);
    } else {
        const int16_t strip = static_cast<int16_t>((header.lastRow + 1) / kStripCount);
        const uint16_t stripLength = imagesize(0, 0, header.lastColumn, strip);
        if (stripLength == kImageSizeTooLarge) BadPicture("the picture needs strips of 65,536 bytes or more");
        // The strips go one below the other from where the picture starts.
        const int16_t top = picY;
        for (int k = 0; k < kStripCount; ++k) {
            DrawBlock(file, stripLength, header.lastColumn, strip);
            picY = static_cast<int16_t>(top + (k + 1) * (strip + 1));
        }
    }
    file.close();
}

}  // namespace tavlo
