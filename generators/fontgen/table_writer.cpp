#include "table_writer.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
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

using Latin1Glyphs = std::vector<std::optional<HersheyGlyph>>;

void WriteVertices(std::ostream& out, const Latin1Glyphs& glyphs) {
    out << "const StrokeVertex kStrokeVertices[] = {\n";
    for (size_t code = 0; code < glyphs.size(); ++code) {
        if (!glyphs[code]) continue;
        out << "    // " << CodeComment(static_cast<int>(code)) << "\n";
        for (const auto& stroke : glyphs[code]->strokes) {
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

struct GlyphEntry {
    int left = 0;
    int right = 0;
    size_t firstVertex = 0;
    size_t vertexCount = 0;
};

// Control codes draw as the space; codes with no glyph as the font's
// default, '?'.
void WriteGlyphs(std::ostream& out, const Latin1Glyphs& glyphs) {
    std::vector<std::optional<GlyphEntry>> entries(glyphs.size());
    size_t first = 0;
    for (size_t code = 0; code < glyphs.size(); ++code) {
        if (!glyphs[code]) continue;
        size_t count = 0;
        for (const auto& stroke : glyphs[code]->strokes) count += stroke.size();
        if (first + count > std::numeric_limits<uint16_t>::max())
            throw std::runtime_error("stroke font has too many vertices");
        entries[code] = GlyphEntry{FitInInt8(glyphs[code]->left), FitInInt8(glyphs[code]->right), first, count};
        first += count;
    }
    if (!entries[' '] || !entries['?']) throw std::runtime_error("stroke font has no glyph for ' ' or '?'");

    out << "const StrokeGlyph kStrokeGlyphs[kLatin1CodeCount] = {\n";
    for (size_t code = 0; code < entries.size(); ++code) {
        const bool control = code < kStrokeFirstCode;
        const GlyphEntry& entry = entries[code] ? *entries[code] : control ? *entries[' '] : *entries['?'];
        out << "    {" << entry.left << ", " << entry.right << ", " << entry.firstVertex << ", " << entry.vertexCount
            << "},  // " << CodeComment(static_cast<int>(code));
        if (!entries[code]) out << (control ? ", drawn as ' '" : ", drawn as '?'");
        out << "\n";
    }
    out << "};\n\n";
}

// The font's line is as high as its ASCII glyphs: the other glyphs are
// composed to fit within it.
void WriteMetrics(std::ostream& out, const Latin1Glyphs& glyphs) {
    VerticalExtent font;
    for (int code = kStrokeFirstCode; code < kStrokeFirstCode + kStrokeAsciiCount; ++code)
        if (glyphs[static_cast<size_t>(code)]) font.add(*glyphs[static_cast<size_t>(code)]);
    VerticalExtent capital;
    if (glyphs['H']) capital.add(*glyphs['H']);
    if (font.empty() || capital.empty()) throw std::runtime_error("stroke font has no glyph for 'H'");
    for (const auto& glyph : glyphs) {
        if (!glyph) continue;
        VerticalExtent extent;
        extent.add(*glyph);
        if (!extent.empty() && (extent.top < font.top || extent.bottom > font.bottom))
            throw std::runtime_error("a stroke glyph reaches above or below the font's ASCII glyphs");
    }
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

std::string StrokeFontSource(const Latin1Glyphs& latin1Glyphs, std::string_view fontFile) {
    if (latin1Glyphs.size() != static_cast<size_t>(kStrokeLatin1Count))
        throw std::runtime_error("stroke font table has " + std::to_string(latin1Glyphs.size()) + " codes, expected " +
                                 std::to_string(kStrokeLatin1Count));
    std::ostringstream out;
    WriteHeader(out, fontFile);
    WriteVertices(out, latin1Glyphs);
    WriteGlyphs(out, latin1Glyphs);
    WriteMetrics(out, latin1Glyphs);
    out << "}  // namespace tavlo::font_tables\n";
    return out.str();
}

}  // namespace fontgen
