#pragma once
#include <cstdint>
#include <optional>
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
constexpr int kStrokeAsciiCount = 96;
constexpr int kStrokeLatin1Count = 256;

// C++ source defining the stroke font tables declared in the platform's
// fonts/font_tables.h, one glyph for each Latin-1 code (as from
// StrokeLatin1Glyphs): control codes draw as the space and codes with no
// glyph as '?'. Throws std::runtime_error when the glyphs do not fit those
// tables or reach above or below the font's ASCII glyphs.
std::string StrokeFontSource(const std::vector<std::optional<HersheyGlyph>>& latin1Glyphs, std::string_view fontFile);

}  // namespace fontgen
