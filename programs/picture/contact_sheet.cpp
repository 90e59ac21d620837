#include "contact_sheet.h"

#include <algorithm>

#include "canvas.h"
#include "fonts/text.h"

namespace tavlo::picture {

namespace {

constexpr int kMargin = 16;
constexpr int kLabelGap = 6;
constexpr int kLabelSize = 1;
constexpr int kPreferredSheetWidth = 1280;
constexpr uint32_t kBackground = 0x283040;
constexpr uint32_t kLabelColour = 0xE0E0E0;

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

}  // namespace

RasterImage MakeContactSheet(const std::vector<SheetEntry>& entries) {
    const CellSize cell = LargestCell(entries);
    const int count = std::max(1, static_cast<int>(entries.size()));
    const int columns = std::clamp(kPreferredSheetWidth / (cell.width + kMargin), 1, count);
    const int rows = (count + columns - 1) / columns;
    Canvas canvas(kMargin + columns * (cell.width + kMargin), kMargin + rows * (cell.height + kMargin), kBackground);

    for (size_t index = 0; index < entries.size(); ++index) {
        const SheetEntry& entry = entries[index];
        const int left = kMargin + static_cast<int>(index) % columns * (cell.width + kMargin);
        const int top = kMargin + static_cast<int>(index) / columns * (cell.height + kMargin);
        canvas.drawPicture(left + (cell.width - entry.picture.width) / 2,
                           top + (cell.pictureHeight - entry.picture.height) / 2, entry.picture);
        const int labelWidth = TextWidth(entry.label, kBitmapFont, kLabelSize);
        canvas.drawLabel(left + (cell.width - labelWidth) / 2, top + cell.pictureHeight + kLabelGap, entry.label,
                         kLabelColour);
    }
    return canvas.take();
}

}  // namespace tavlo::picture
