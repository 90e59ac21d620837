#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "jhf.h"

namespace fontgen {

// C++ source defining `const uint8_t <tableName>[256][height]` in namespace
// tavlo::font_tables, one glyph per Latin-1 code (as from Latin1Glyphs).
std::string BitmapFontSource(const std::vector<std::vector<uint8_t>>& latin1Glyphs, std::string_view tableName,
                             std::string_view fontFile);

constexpr int kStrokeFirstCode = 32;
constexpr int kStrokeGlyphCount = 96;

// C++ source defining the stroke font tables declared in the platform's
// fonts/font_tables.h, from the 96 glyphs for ASCII 32 to 127. Throws
// std::runtime_error when the glyphs do not fit those tables.
std::string StrokeFontSource(const std::vector<HersheyGlyph>& glyphs, std::string_view fontFile);

}  // namespace fontgen
