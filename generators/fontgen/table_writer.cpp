#include "table_writer.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace fontgen {
namespace {

void WriteHeader(std::ostream& out, std::string_view fontFile) {
    out << "// Generated at build time by tavlo_fontgen from " << fontFile << ".\n"
        << "// Do not edit: change the generator or the font file instead.\n"
        << "#include \"font_tables.h\"\n\n"
        << "namespace tavlo::font_tables {\n\n";
}

std::string Hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

std::string CodeComment(int code) {
    if (code >= 0x20 && code < 0x7F) return Hex(static_cast<unsigned>(code)) + " '" + static_cast<char>(code) + "'";
    return Hex(static_cast<unsigned>(code));
}

int FitInInt8(int value) {
    if (value < std::numeric_limits<int8_t>::min() || value > std::numeric_limits<int8_t>::max())
        throw std::runtime_error("stroke font coordinate out of range: " + std::to_string(value));
    return value;
}

struct VerticalExtent {
    int top = std::numeric_limits<int>::max();
    int bottom = std::numeric_limits<int>::min();

    void add(const HersheyGlyph& glyph) {
        for (const auto& stroke : glyph.strokes)
            for (const auto& point : stroke) {
                top = std::min(top, point.y);
                bottom = std::max(bottom, point.y);
            }
    }
    bool empty() const { return top > bottom; }
};

void WriteVertices(std::ostream& out, const std::vector<HersheyGlyph>& glyphs) {
    out << "const StrokeVertex kStrokeVertices[] = {\n";
    for (size_t i = 0; i < glyphs.size(); ++i) {
        out << "    // " << CodeComment(kStrokeFirstCode + static_cast<int>(i)) << "\n";
        for (const auto& stroke : glyphs[i].strokes) {
            out << "   ";
            for (size_t p = 0; p < stroke.size(); ++p)
                out << " {" << FitInInt8(stroke[p].x) << ", " << FitInInt8(stroke[p].y) << ", "
                    << (p == 0 ? "false" : "true") << "},";
            out << "\n";
        }
    }
    // Keeps the array non-empty even for a font of blank glyphs.
    out << "    {0, 0, false},\n};\n\n";
}

void WriteGlyphs(std::ostream& out, const std::vector<HersheyGlyph>& glyphs) {
    out << "const StrokeGlyph kStrokeGlyphs[kStrokeGlyphCount] = {\n";
    size_t first = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        size_t count = 0;
        for (const auto& stroke : glyphs[i].strokes) count += stroke.size();
        if (first + count > std::numeric_limits<uint16_t>::max())
            throw std::runtime_error("stroke font has too many vertices");
        out << "    {" << FitInInt8(glyphs[i].left) << ", " << FitInInt8(glyphs[i].right) << ", " << first << ", "
            << count << "},  // " << CodeComment(kStrokeFirstCode + static_cast<int>(i)) << "\n";
        first += count;
    }
    out << "};\n\n";
}

void WriteMetrics(std::ostream& out, const std::vector<HersheyGlyph>& glyphs) {
    VerticalExtent font;
    for (const auto& glyph : glyphs) font.add(glyph);
    VerticalExtent capital;
    capital.add(glyphs['H' - kStrokeFirstCode]);
    if (font.empty() || capital.empty()) throw std::runtime_error("stroke font has no glyph for 'H'");
    out << "const StrokeMetrics kStrokeMetrics = {" << font.top << ", " << font.bottom << ", " << capital.top << ", "
        << capital.bottom << "};\n\n";
}

}  // namespace

std::string BitmapFontSource(const std::vector<std::vector<uint8_t>>& latin1Glyphs, std::string_view tableName,
                             std::string_view fontFile) {
    if (latin1Glyphs.empty()) throw std::runtime_error("bitmap font has no glyphs");
    std::ostringstream out;
    WriteHeader(out, fontFile);
    out << "const uint8_t " << tableName << "[" << latin1Glyphs.size() << "][" << latin1Glyphs.front().size()
        << "] = {\n";
    for (size_t code = 0; code < latin1Glyphs.size(); ++code) {
        out << "    {";
        for (size_t row = 0; row < latin1Glyphs[code].size(); ++row)
            out << (row ? ", " : "") << Hex(latin1Glyphs[code][row]);
        out << "},  // " << CodeComment(static_cast<int>(code)) << "\n";
    }
    out << "};\n\n}  // namespace tavlo::font_tables\n";
    return out.str();
}

std::string StrokeFontSource(const std::vector<HersheyGlyph>& glyphs, std::string_view fontFile) {
    if (glyphs.size() != static_cast<size_t>(kStrokeGlyphCount))
        throw std::runtime_error("stroke font has " + std::to_string(glyphs.size()) + " glyphs, expected " +
                                 std::to_string(kStrokeGlyphCount));
    std::ostringstream out;
    WriteHeader(out, fontFile);
    WriteVertices(out, glyphs);
    WriteGlyphs(out, glyphs);
    WriteMetrics(out, glyphs);
    out << "}  // namespace tavlo::font_tables\n";
    return out.str();
}

}  // namespace fontgen
