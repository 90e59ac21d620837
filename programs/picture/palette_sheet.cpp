#include "palette_sheet.h"

#include <cstdio>

#include "canvas.h"
#include "fonts/text.h"

namespace tavlo::picture {

namespace {

constexpr int kColumns = 4;
constexpr int kMargin = 16;
constexpr int kSwatchWidth = 136;
constexpr int kSwatchHeight = 72;
constexpr int kLabelGap = 6;
constexpr int kLineHeight = 12;
constexpr uint32_t kBackground = 0x283040;
constexpr uint32_t kFrame = 0x808890;
constexpr uint32_t kLabelColour = 0xE0E0E0;

uint32_t MoneyRgb(int entry) { return EgaToRgb(ApplyPalette(kMoneyPalette)[static_cast<size_t>(entry)]); }

std::string HexText(uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb));
    return text;
}

}  // namespace

std::string MoneyColourList() {
    std::string list;
    for (int entry = 0; entry < kPaletteSize; ++entry) {
        char line[64];
        std::snprintf(line, sizeof line, "  %2d  %-11s %s\n", entry, kMoneyColourNames[static_cast<size_t>(entry)],
                      HexText(MoneyRgb(entry)).c_str());
        list += line;
    }
    return list;
}

RasterImage MakePaletteSheet() {
    const int cellHeight = kSwatchHeight + kLabelGap + 2 * kLineHeight;
    const int rows = kPaletteSize / kColumns;
    Canvas canvas(kMargin + kColumns * (kSwatchWidth + kMargin), kMargin + rows * (cellHeight + kMargin), kBackground);
    for (int entry = 0; entry < kPaletteSize; ++entry) {
        const int left = kMargin + entry % kColumns * (kSwatchWidth + kMargin);
        const int top = kMargin + entry / kColumns * (cellHeight + kMargin);
        canvas.fill(left - 1, top - 1, kSwatchWidth + 2, kSwatchHeight + 2, kFrame);
        canvas.fill(left, top, kSwatchWidth, kSwatchHeight, MoneyRgb(entry));
        const int labelTop = top + kSwatchHeight + kLabelGap;
        canvas.drawLabel(left, labelTop, std::to_string(entry) + " " + kMoneyColourNames[static_cast<size_t>(entry)],
                         kLabelColour);
        canvas.drawLabel(left, labelTop + kLineHeight, HexText(MoneyRgb(entry)), kLabelColour);
    }
    return canvas.take();
}

}  // namespace tavlo::picture
