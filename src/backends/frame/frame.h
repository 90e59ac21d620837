#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "backend.h"

namespace tavlo {

// How a colour sits in a 32-bit pixel.
enum class PixelFormat {
    Xrgb,  // 0xRRGGBB: the window's pixels
    Rgba,  // bytes R, G, B, 255 in memory, read as one little-endian word: the canvas's
};

// The palette's sixteen colours as pixels of the format.
std::array<uint32_t, kPaletteSize> PaletteColors(const Screen& screen, PixelFormat format);

// Screen rows [firstRow, lastRow) of the view into pixels of the format, each
// screen pixel `scale` x `scale` pixels: screen row y goes to the rows from
// out + y * scale * pitch, pitch counted in pixels. Colour numbers go through
// the palette and the console cursor, while shown, is a bar under its cell.
void ComposeRows(const View& view, PixelFormat format, int scale, int firstRow, int lastRow, uint32_t* out,
                 size_t pitch);

// The ways of composing rows. ComposeRows takes the fastest this processor
// runs; each is callable on its own so that the tests check every way
// against the plain one on any machine that can run it.
enum class ComposeWay {
    PerPixel,  // each pixel through the palette, at any scale
    Table,     // scale 1: two colour numbers at a time through a table of colour
               // pairs; scale 2: a table of doubled colours (the browser's way)
    Sse2,      // as Table, the pairs' table entries stored four pixels at a time
               // with SSE2 (x86-64 processors without SSSE3)
    Ssse3,     // scales 1 and 2: sixteen colour numbers at a time by SSSE3's
               // byte shuffles; what is left of a row as Sse2
};

// Whether this build and this processor can compose the way.
bool CanComposeBy(ComposeWay way);

// ComposeRows by the way given, which CanComposeBy must allow.
void ComposeRowsBy(ComposeWay way, const View& view, PixelFormat format, int scale, int firstRow, int lastRow,
                   uint32_t* out, size_t pitch);

// The whole view as 0xRRGGBB pixels, row by row.
void ComposeFrame(const View& view, std::vector<uint32_t>& rgb);

// The rows [first, last) in which a view differs from the one before.
struct RowRange {
    int first = 0;
    int last = 0;
    bool empty() const { return first >= last; }
};

// The view last shown, kept to tell which rows the next one changes and to
// show it again.
class ShownView {
public:
    // The rows of view that differ from the view last given (all of them the
    // first time, or after the palette or the mode changed; a cursor shown,
    // hidden or moved adds the rows of its cells), and remembers view.
    RowRange update(const View& view);
    // Forgets the view: the next update gives every row.
    void forget() { shown_ = false; }
    // The view last given, while there is one.
    std::optional<View> last() const {
        if (!shown_) return std::nullopt;
        return View{*screen_, cursor_};
    }

private:
    bool shown_ = false;
    // A copy of the view's screen, made at the first update (none before:
    // a screen made here would only be cleared to be overwritten).
    std::optional<Screen> screen_;
    std::optional<Cell> cursor_;
};

}  // namespace tavlo
