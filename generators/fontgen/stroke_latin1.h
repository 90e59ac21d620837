#pragma once
#include <optional>
#include <vector>

#include "jhf.h"

namespace fontgen {

// The stroke font's glyph for each Latin-1 code 0 to 255: ASCII 32 to 127 as
// the font draws them, and the accented letters of Latin-1, the no-break
// space, the cent sign, the guillemets and the degree sign composed from
// them with strokes of our own. The rest (control codes, the other signs)
// are left empty, for the table to draw as the font's default.
//
// An accent above a capital needs room that the font's line does not give:
// the capital is drawn a little shorter, on the same baseline, so that letter
// and accent together stay within the height of the font's ASCII glyphs.
// Throws std::runtime_error when `ascii` is not the 96 glyphs of ASCII 32 to
// 127 or lacks a letter that is composed.
std::vector<std::optional<HersheyGlyph>> StrokeLatin1Glyphs(const std::vector<HersheyGlyph>& ascii);

// The font's lines: where its capitals and small letters stand.
struct StrokeLines {
    int capTop = 0;    // top of 'H'
    int xHeight = 0;   // top of 'x'
    int baseline = 0;  // bottom of 'H'
    int top = 0;       // the highest mark of any ASCII glyph
    int bottom = 0;    // the lowest mark of any ASCII glyph
};
StrokeLines LinesOf(const std::vector<HersheyGlyph>& ascii);

}  // namespace fontgen
