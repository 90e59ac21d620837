#include "contact_sheet.h"

#include <algorithm>

#include "fonts/text.h"
#include "picture_colours.h"
#include "screen.h"

namespace tavlo::picture {

namespace {

constexpr int kRgbChannels = 3;
constexpr int kMargin = 16;
constexpr int kLabelGap = 6;
constexpr int kLabelSize = 1;
constexpr int kPreferredSheetWidth = 1280;
constexpr uint32_t kBackground = 0x283040;
constexpr uint32_t kLabelColour = 0xE0E0E0;
constexpr uint8_t kLabelInk = 15;

struct CellSize {
    int width = 0;
    int pictureHeight = 0;
    int height = 0;
};

CellSize LargestCell(const std::vector<SheetEntry>& entries) {
    CellSize cell;
    for (const auto& entry : entries) {
        cell.width = std::max({cell.width, entry.picture.width, TextWidth(entry.label, kBitmapFont, kLabelSize)});
        cell.pictureHeight = std::max(cell.pictureHeight, entry.picture.height);
    }
    cell.height = cell.pictureHeight + kLabelGap + TextHeight(kBitmapFont, kLabelSize);
    return cell;
}

class Canvas {
public:
    Canvas(int width, int height) : image_{width, height, kRgbChannels, {}} {
        image_.samples.resize(static_cast<size_t>(width) * height * kRgbChannels);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) put(x, y, kBackground);
        }
    }

    void put(int x, int y, uint32_t rgb) {
        if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
        uint8_t* sample = &image_.samples[(static_cast<size_t>(y) * image_.width + x) * kRgbChannels];
        sample[0] = static_cast<uint8_t>(rgb >> 16);
        sample[1] = static_cast<uint8_t>(rgb >> 8);
        sample[2] = static_cast<uint8_t>(rgb);
    }

    void drawPicture(int left, int top, const Picture& picture) {
        const RasterImage rgb = PictureToRgb(picture);
        for (int y = 0; y < rgb.height; ++y) {
            for (int x = 0; x < rgb.width; ++x) {
                const uint8_t* sample = &rgb.samples[(static_cast<size_t>(y) * rgb.width + x) * kRgbChannels];
                put(left + x, top + y, (uint32_t{sample[0]} << 16) | (uint32_t{sample[1]} << 8) | sample[2]);
            }
        }
    }

    // The program's own text drawing works on a screen, so the label is
    // drawn on a scratch one and its ink copied across.
    void drawLabel(int left, int top, const std::string& label, Screen& scratch) {
        scratch.clear();
        DrawText(scratch, 0, 0, label, kLabelInk, kBitmapFont, kLabelSize);
        const int width = std::min(TextWidth(label, kBitmapFont, kLabelSize), scratch.width());
        const int height = std::min(TextHeight(kBitmapFont, kLabelSize), scratch.height());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (scratch.pixel(x, y) == kLabelInk) put(left + x, top + y, kLabelColour);
            }
        }
    }

    RasterImage take() { return std::move(image_); }

private:
    RasterImage image_;
};

}  // namespace

RasterImage MakeContactSheet(const std::vector<SheetEntry>& entries) {
    const CellSize cell = LargestCell(entries);
    const int count = std::max(1, static_cast<int>(entries.size()));
    const int columns = std::clamp(kPreferredSheetWidth / (cell.width + kMargin), 1, count);
    const int rows = (count + columns - 1) / columns;
    Canvas canvas(kMargin + columns * (cell.width + kMargin), kMargin + rows * (cell.height + kMargin));

    Screen scratch;
    for (size_t index = 0; index < entries.size(); ++index) {
        const SheetEntry& entry = entries[index];
        const int left = kMargin + static_cast<int>(index) % columns * (cell.width + kMargin);
        const int top = kMargin + static_cast<int>(index) / columns * (cell.height + kMargin);
        canvas.drawPicture(left + (cell.width - entry.picture.width) / 2,
                           top + (cell.pictureHeight - entry.picture.height) / 2, entry.picture);
        const int labelWidth = TextWidth(entry.label, kBitmapFont, kLabelSize);
        canvas.drawLabel(left + (cell.width - labelWidth) / 2, top + cell.pictureHeight + kLabelGap, entry.label,
                         scratch);
    }
    return canvas.take();
}

}  // namespace tavlo::picture
