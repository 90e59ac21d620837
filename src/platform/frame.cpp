#include "frame.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fonts/text.h"

namespace tavlo {

namespace {

uint32_t Pixel(uint32_t rgb, PixelFormat format) {
    if (format == PixelFormat::Xrgb) return rgb;
    return 0xFF000000U | ((rgb & 0xFFU) << 16) | (rgb & 0xFF00U) | ((rgb >> 16) & 0xFFU);
}

// One screen row through the palette, each pixel `scale` times. At scale 1
// two colour numbers at a time go through a table of colour pairs; at scale
// 2 each goes through a table of doubled colours.
class RowComposer {
public:
    RowComposer(const std::array<uint32_t, kPaletteSize>& colors, int scale) : colors_(colors), scale_(scale) {
        if (scale == 1) {
            for (size_t pair = 0; pair < pairs_.size(); ++pair)
                pairs_[pair] = colors[pair & 0x0F] | uint64_t{colors[pair >> 4]} << 32;
        } else if (scale == 2) {
            for (size_t color = 0; color < kPaletteSize; ++color) doubled_[color] = colors[color] * 0x100000001ULL;
        }
    }

    void compose(const uint8_t* pixels, int width, uint32_t* out) const {
        const size_t count = static_cast<size_t>(width);
        size_t x = 0;
        if (scale_ == 1) {
            // Colour numbers are 0 to 15: a | b << 4 is one byte per pair.
            for (; x + 8 <= count; x += 8) {
                uint64_t eight;
                std::memcpy(&eight, pixels + x, 8);
                eight |= eight >> 4;
#if defined(__SSE2__)
                const auto pairs = [&](unsigned first, unsigned second) {
                    return _mm_unpacklo_epi64(
                        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&pairs_[first & 0xFF])),
                        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&pairs_[second & 0xFF])));
                };
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                                 pairs(static_cast<unsigned>(eight), static_cast<unsigned>(eight >> 16)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4),
                                 pairs(static_cast<unsigned>(eight >> 32), static_cast<unsigned>(eight >> 48)));
#else
                const std::array<uint64_t, 4> four = {pairs_[eight & 0xFF], pairs_[(eight >> 16) & 0xFF],
                                                      pairs_[(eight >> 32) & 0xFF], pairs_[(eight >> 48) & 0xFF]};
                std::memcpy(out + x, four.data(), sizeof four);
#endif
            }
        } else if (scale_ == 2) {
            for (; x < count; ++x) std::memcpy(out + 2 * x, &doubled_[pixels[x]], 8);
        }
        for (; x < count; ++x) std::fill_n(out + x * scale_, scale_, colors_[pixels[x]]);
    }

private:
    const std::array<uint32_t, kPaletteSize>& colors_;
    int scale_;
    std::array<uint64_t, 256> pairs_{};
    std::array<uint64_t, kPaletteSize> doubled_{};
};

}  // namespace

std::array<uint32_t, kPaletteSize> PaletteColors(const Screen& screen, PixelFormat format) {
    std::array<uint32_t, kPaletteSize> colors{};
    for (int entry = 0; entry < kPaletteSize; ++entry) colors[entry] = Pixel(EgaToRgb(screen.palette()[entry]), format);
    return colors;
}

void ComposeRows(const View& view, PixelFormat format, int scale, int firstRow, int lastRow, uint32_t* out,
                 size_t pitch) {
    const Screen& screen = view.screen;
    const auto colors = PaletteColors(screen, format);
    const RowComposer composer(colors, scale);
    const uint32_t cursorColor = colors[screen.mode() == Screen::Mode::Text ? 7 : 15];
    const size_t rowPixels = static_cast<size_t>(screen.width()) * scale;
    for (int y = std::max(firstRow, 0); y < std::min(lastRow, screen.height()); ++y) {
        uint32_t* first = out + static_cast<size_t>(y) * scale * pitch;
        composer.compose(screen.pixels().data() + static_cast<size_t>(y) * screen.width(), screen.width(), first);
        if (view.cursor && y / kConsoleCellHeight == view.cursor->row &&
            y % kConsoleCellHeight >= kConsoleCellHeight - 2) {
            std::fill_n(first + static_cast<size_t>(view.cursor->column) * kConsoleCellWidth * scale,
                        kConsoleCellWidth * scale, cursorColor);
        }
        for (int copy = 1; copy < scale; ++copy) std::memcpy(first + copy * pitch, first, rowPixels * sizeof *first);
    }
}

void ComposeFrame(const View& view, std::vector<uint32_t>& rgb) {
    const Screen& screen = view.screen;
    rgb.resize(screen.pixels().size());
    ComposeRows(view, PixelFormat::Xrgb, 1, 0, screen.height(), rgb.data(), static_cast<size_t>(screen.width()));
}

RowRange ShownView::update(const View& view) {
    const Screen& screen = view.screen;
    const int height = screen.height();
    RowRange changed{0, height};
    if (shown_ && screen_.mode() == screen.mode() && screen_.width() == screen.width() && screen_.height() == height &&
        screen_.palette() == screen.palette()) {
        const size_t width = static_cast<size_t>(screen.width());
        const auto cursorOn = [](const std::optional<Cell>& cursor, int y) {
            return cursor && y / kConsoleCellHeight == cursor->row;
        };
        const auto differs = [&](int y) {
            if (std::memcmp(screen_.pixels().data() + y * width, screen.pixels().data() + y * width, width) != 0)
                return true;
            return cursor_ != view.cursor && (cursorOn(cursor_, y) || cursorOn(view.cursor, y));
        };
        while (changed.first < height && !differs(changed.first)) ++changed.first;
        while (changed.last > changed.first && !differs(changed.last - 1)) --changed.last;
        if (changed.empty()) changed = RowRange{};
    }
    screen_ = screen;
    cursor_ = view.cursor;
    shown_ = true;
    return changed;
}

}  // namespace tavlo
