#include "frame.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "fonts/text.h"

namespace tavlo {

namespace {

uint32_t Pixel(uint32_t rgb, PixelFormat format) {
    if (format == PixelFormat::Xrgb) return rgb;
    return 0xFF000000U | ((rgb & 0xFFU) << 16) | (rgb & 0xFF00U) | ((rgb >> 16) & 0xFFU);
}

#if defined(__GNUC__) && defined(__x86_64__)
#define TAVLO_COMPOSE_SSSE3 1

const bool kHasSsse3 = __builtin_cpu_supports("ssse3");

// Byte k of each palette colour, for looking up 16 colour numbers at once.
using ColorBytes = std::array<std::array<uint8_t, 16>, 4>;

// Sixteen colour numbers at a time through the palette's bytes (SSSE3's byte
// shuffle is a 16-entry table lookup), the four bytes of each pixel then
// interleaved; at scale 2 each pixel is stored twice in the row and in the
// row `pitch` pixels below. Gives how many colour numbers it did.
__attribute__((target("ssse3"))) size_t ComposeBySsse3(const ColorBytes& bytes, int scale, const uint8_t* pixels,
                                                       size_t count, uint32_t* out, size_t pitch) {
    const __m128i table0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes[0].data()));
    const __m128i table1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes[1].data()));
    const __m128i table2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes[2].data()));
    const __m128i table3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes[3].data()));
    size_t x = 0;
    for (; x + 16 <= count; x += 16) {
        const __m128i colors = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
        const __m128i byte0 = _mm_shuffle_epi8(table0, colors);
        const __m128i byte1 = _mm_shuffle_epi8(table1, colors);
        const __m128i byte2 = _mm_shuffle_epi8(table2, colors);
        const __m128i byte3 = _mm_shuffle_epi8(table3, colors);
        const __m128i low01 = _mm_unpacklo_epi8(byte0, byte1);
        const __m128i high01 = _mm_unpackhi_epi8(byte0, byte1);
        const __m128i low23 = _mm_unpacklo_epi8(byte2, byte3);
        const __m128i high23 = _mm_unpackhi_epi8(byte2, byte3);
        const __m128i four[4] = {_mm_unpacklo_epi16(low01, low23), _mm_unpackhi_epi16(low01, low23),
                                 _mm_unpacklo_epi16(high01, high23), _mm_unpackhi_epi16(high01, high23)};
        if (scale == 1) {
            for (size_t i = 0; i < 4; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4 * i), four[i]);
        } else {
            // Both rows of the pair at once: the second is not copied from
            // the first afterwards, which would read the row back.
            for (size_t i = 0; i < 4; ++i) {
                const __m128i low = _mm_unpacklo_epi32(four[i], four[i]);
                const __m128i high = _mm_unpackhi_epi32(four[i], four[i]);
                uint32_t* pair = out + 2 * (x + 4 * i);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pair), low);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pair + 4), high);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pair + pitch), low);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pair + pitch + 4), high);
            }
        }
    }
    return x;
}
#endif

// One screen row through the palette, each pixel `scale` times, by one of
// the ways of ComposeWay.
class RowComposer {
public:
    RowComposer(const std::array<uint32_t, kPaletteSize>& colors, int scale, ComposeWay way)
        : colors_(colors), scale_(scale), way_(way) {
        if (way == ComposeWay::PerPixel) return;
        if (scale == 1) {
            for (size_t pair = 0; pair < pairs_.size(); ++pair)
                pairs_[pair] = colors[pair & 0x0F] | uint64_t{colors[pair >> 4]} << 32;
        } else if (scale == 2) {
            for (size_t color = 0; color < kPaletteSize; ++color) doubled_[color] = colors[color] * 0x100000001ULL;
        }
#if defined(TAVLO_COMPOSE_SSSE3)
        if (way != ComposeWay::Ssse3) return;
        for (size_t byte = 0; byte < bytes_.size(); ++byte) {
            for (size_t color = 0; color < kPaletteSize; ++color)
                bytes_[byte][color] = static_cast<uint8_t>(colors[color] >> (8 * byte));
        }
#endif
    }

    // Writes the row's `scale` copies, the first at out and each next
    // `pitch` pixels further.
    void compose(const uint8_t* pixels, int width, uint32_t* out, size_t pitch) const {
        const size_t count = static_cast<size_t>(width);
        size_t x = 0;
        // Colour numbers [0, x) are done in every copy, the rest in the
        // first copy only.
#if defined(TAVLO_COMPOSE_SSSE3)
        if (way_ == ComposeWay::Ssse3 && (scale_ == 1 || scale_ == 2))
            x = ComposeBySsse3(bytes_, scale_, pixels, count, out, pitch);
#endif
        const size_t allCopies = x;
        composeFirstCopy(pixels, count, x, out);
        const size_t rest = (count - allCopies) * scale_;
        for (int copy = 1; copy < scale_; ++copy) {
            std::memcpy(out + copy * pitch + allCopies * scale_, out + allCopies * scale_, rest * sizeof *out);
        }
    }

private:
    void composeFirstCopy(const uint8_t* pixels, size_t count, size_t x, uint32_t* out) const {
        if (way_ != ComposeWay::PerPixel && scale_ == 1) {
            // Colour numbers are 0 to 15: a | b << 4 is one byte per pair.
            for (; x + 8 <= count; x += 8) {
                uint64_t eight;
                std::memcpy(&eight, pixels + x, 8);
                eight |= eight >> 4;
#if defined(__SSE2__)
                if (way_ != ComposeWay::Table) {
                    const auto pairs = [&](unsigned first, unsigned second) {
                        return _mm_unpacklo_epi64(
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&pairs_[first & 0xFF])),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&pairs_[second & 0xFF])));
                    };
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                                     pairs(static_cast<unsigned>(eight), static_cast<unsigned>(eight >> 16)));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4),
                                     pairs(static_cast<unsigned>(eight >> 32), static_cast<unsigned>(eight >> 48)));
                    continue;
                }
#endif
                const std::array<uint64_t, 4> four = {pairs_[eight & 0xFF], pairs_[(eight >> 16) & 0xFF],
                                                      pairs_[(eight >> 32) & 0xFF], pairs_[(eight >> 48) & 0xFF]};
                std::memcpy(out + x, four.data(), sizeof four);
            }
        } else if (way_ != ComposeWay::PerPixel && scale_ == 2) {
            for (; x < count; ++x) std::memcpy(out + 2 * x, &doubled_[pixels[x]], 8);
        }
        for (; x < count; ++x) std::fill_n(out + x * scale_, scale_, colors_[pixels[x]]);
    }

    const std::array<uint32_t, kPaletteSize>& colors_;
    int scale_;
    ComposeWay way_;
    std::array<uint64_t, 256> pairs_{};
    std::array<uint64_t, kPaletteSize> doubled_{};
#if defined(TAVLO_COMPOSE_SSSE3)
    ColorBytes bytes_{};
#endif
};

// The fastest way this processor runs.
ComposeWay FastestComposeWay() {
    for (const ComposeWay way : {ComposeWay::Ssse3, ComposeWay::Sse2}) {
        if (CanComposeBy(way)) return way;
    }
    return ComposeWay::Table;
}

}  // namespace

bool CanComposeBy(ComposeWay way) {
    switch (way) {
        case ComposeWay::PerPixel:
        case ComposeWay::Table:
            return true;
        case ComposeWay::Sse2:
#if defined(__SSE2__)
            return true;
#else
            return false;
#endif
        case ComposeWay::Ssse3:
#if defined(TAVLO_COMPOSE_SSSE3)
            return kHasSsse3;
#else
            return false;
#endif
    }
    return false;
}

std::array<uint32_t, kPaletteSize> PaletteColors(const Screen& screen, PixelFormat format) {
    std::array<uint32_t, kPaletteSize> colors{};
    for (int entry = 0; entry < kPaletteSize; ++entry) colors[entry] = Pixel(EgaToRgb(screen.palette()[entry]), format);
    return colors;
}

void ComposeRows(const View& view, PixelFormat format, int scale, int firstRow, int lastRow, uint32_t* out,
                 size_t pitch) {
    static const ComposeWay fastest = FastestComposeWay();
    ComposeRowsBy(fastest, view, format, scale, firstRow, lastRow, out, pitch);
}

void ComposeRowsBy(ComposeWay way, const View& view, PixelFormat format, int scale, int firstRow, int lastRow,
                   uint32_t* out, size_t pitch) {
    const Screen& screen = view.screen;
    const auto colors = PaletteColors(screen, format);
    const RowComposer composer(colors, scale, way);
    const uint32_t cursorColor = colors[screen.mode() == Screen::Mode::Text ? 7 : 15];
    for (int y = std::max(firstRow, 0); y < std::min(lastRow, screen.height()); ++y) {
        uint32_t* first = out + static_cast<size_t>(y) * scale * pitch;
        composer.compose(screen.pixels().data() + static_cast<size_t>(y) * screen.width(), screen.width(), first,
                         pitch);
        if (view.cursor && y / kConsoleCellHeight == view.cursor->row &&
            y % kConsoleCellHeight >= kConsoleCellHeight - 2) {
            for (int copy = 0; copy < scale; ++copy) {
                std::fill_n(first + copy * pitch + static_cast<size_t>(view.cursor->column) * kConsoleCellWidth * scale,
                            kConsoleCellWidth * scale, cursorColor);
            }
        }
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
    if (shown_ && screen_->mode() == screen.mode() && screen_->width() == screen.width() &&
        screen_->height() == height && screen_->palette() == screen.palette()) {
        const size_t width = static_cast<size_t>(screen.width());
        const auto cursorOn = [](const std::optional<Cell>& cursor, int y) {
            return cursor && y / kConsoleCellHeight == cursor->row;
        };
        const auto differs = [&](int y) {
            if (std::memcmp(screen_->pixels().data() + y * width, screen.pixels().data() + y * width, width) != 0)
                return true;
            return cursor_ != view.cursor && (cursorOn(cursor_, y) || cursorOn(view.cursor, y));
        };
        while (changed.first < height && !differs(changed.first)) ++changed.first;
        while (changed.last > changed.first && !differs(changed.last - 1)) --changed.last;
        if (changed.empty()) changed = RowRange{};
        // Only the changed rows differ from the screen kept.
        if (!changed.empty()) {
            std::memcpy(screen_->row(changed.first), screen.pixels().data() + changed.first * width,
                        static_cast<size_t>(changed.last - changed.first) * width);
        }
    } else {
        // Copied into the screen kept where there is one (its pixels' store
        // reused), made from it at the first update.
        screen_ = screen;
    }
    cursor_ = view.cursor;
    shown_ = true;
    return changed;
}

}  // namespace tavlo
