#include "stroke_latin1.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>

namespace fontgen {
namespace {

constexpr int kFirstAscii = 32;
constexpr int kAsciiCount = 96;
constexpr int kLatin1Count = 256;

enum class Accent { Grave, Acute, Circumflex, Tilde, Diaeresis, Ring, Cedilla };

struct Composition {
    char32_t code;
    char base;
    Accent accent;
};

// Every letter of Latin-1 that is an ASCII letter with one accent.
constexpr Composition kCompositions[] = {
    {0xC0, 'A', Accent::Grave},      {0xC1, 'A', Accent::Acute},      {0xC2, 'A', Accent::Circumflex},
    {0xC3, 'A', Accent::Tilde},      {0xC4, 'A', Accent::Diaeresis},  {0xC5, 'A', Accent::Ring},
    {0xC7, 'C', Accent::Cedilla},    {0xC8, 'E', Accent::Grave},      {0xC9, 'E', Accent::Acute},
    {0xCA, 'E', Accent::Circumflex}, {0xCB, 'E', Accent::Diaeresis},  {0xCC, 'I', Accent::Grave},
    {0xCD, 'I', Accent::Acute},      {0xCE, 'I', Accent::Circumflex}, {0xCF, 'I', Accent::Diaeresis},
    {0xD1, 'N', Accent::Tilde},      {0xD2, 'O', Accent::Grave},      {0xD3, 'O', Accent::Acute},
    {0xD4, 'O', Accent::Circumflex}, {0xD5, 'O', Accent::Tilde},      {0xD6, 'O', Accent::Diaeresis},
    {0xD9, 'U', Accent::Grave},      {0xDA, 'U', Accent::Acute},      {0xDB, 'U', Accent::Circumflex},
    {0xDC, 'U', Accent::Diaeresis},  {0xDD, 'Y', Accent::Acute},      {0xE0, 'a', Accent::Grave},
    {0xE1, 'a', Accent::Acute},      {0xE2, 'a', Accent::Circumflex}, {0xE3, 'a', Accent::Tilde},
    {0xE4, 'a', Accent::Diaeresis},  {0xE5, 'a', Accent::Ring},       {0xE7, 'c', Accent::Cedilla},
    {0xE8, 'e', Accent::Grave},      {0xE9, 'e', Accent::Acute},      {0xEA, 'e', Accent::Circumflex},
    {0xEB, 'e', Accent::Diaeresis},  {0xEC, 'i', Accent::Grave},      {0xED, 'i', Accent::Acute},
    {0xEE, 'i', Accent::Circumflex}, {0xEF, 'i', Accent::Diaeresis},  {0xF1, 'n', Accent::Tilde},
    {0xF2, 'o', Accent::Grave},      {0xF3, 'o', Accent::Acute},      {0xF4, 'o', Accent::Circumflex},
    {0xF5, 'o', Accent::Tilde},      {0xF6, 'o', Accent::Diaeresis},  {0xF9, 'u', Accent::Grave},
    {0xFA, 'u', Accent::Acute},      {0xFB, 'u', Accent::Circumflex}, {0xFC, 'u', Accent::Diaeresis},
    {0xFD, 'y', Accent::Acute},      {0xFF, 'y', Accent::Diaeresis},
};

constexpr char32_t kNoBreakSpace = 0xA0;
constexpr char32_t kCentSign = 0xA2;
constexpr char32_t kLeftGuillemet = 0xAB;
constexpr char32_t kDegreeSign = 0xB0;
constexpr char32_t kRightGuillemet = 0xBB;

using Stroke = std::vector<StrokePoint>;

struct Extent {
    int left = INT_MAX;
    int right = INT_MIN;
    int top = INT_MAX;
    int bottom = INT_MIN;

    explicit Extent(const HersheyGlyph& glyph) {
        for (const auto& stroke : glyph.strokes)
            for (const auto& point : stroke) {
                left = std::min(left, point.x);
                right = std::max(right, point.x);
                top = std::min(top, point.y);
                bottom = std::max(bottom, point.y);
            }
    }
    bool empty() const { return left > right; }
};

int FloorHalf(int value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

const HersheyGlyph& AsciiGlyph(const std::vector<HersheyGlyph>& ascii, char c) {
    const HersheyGlyph& glyph = ascii[static_cast<size_t>(c - kFirstAscii)];
    if (Extent(glyph).empty()) throw std::runtime_error(std::string("stroke font draws nothing for '") + c + "'");
    return glyph;
}

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

// The rows an accent takes, in font units, top above bottom. Above a small
// letter the accent has the room of the dot of 'i'; above a capital, the
// room between the font's highest mark and the shortened capital; below,
// the room of the descenders.
struct AccentRows {
    int top;
    int bottom;
};

// The capital under an accent is shortened by kCapitalShortening units, and
// the accent takes the font's top kCapitalAccentHeight units above it; over a
// small letter it takes the rows of the dot of 'i', ending
// kSmallLetterAccentGap units above the letter. At the program's smallest
// size (0.45 pixels a unit) these keep a blank pixel row between accent and
// letter.
constexpr int kCapitalShortening = 3;
constexpr int kCapitalAccentHeight = 3;
constexpr int kSmallLetterAccentGap = 4;
constexpr int kSmallLetterAccentHeight = 4;
constexpr int kCedillaDepth = 6;
constexpr int kAccentSideBearing = 2;

AccentRows RowsAbove(const StrokeLines& lines, bool capital) {
    if (capital) return {lines.top, lines.top + kCapitalAccentHeight};
    const int bottom = lines.xHeight - kSmallLetterAccentGap;
    return {bottom - kSmallLetterAccentHeight, bottom};
}

// A small diamond, as the font draws the dot of 'i'.
Stroke Dot(int x, int y) { return {{x - 1, y}, {x, y + 1}, {x + 1, y}, {x, y - 1}, {x - 1, y}}; }

Stroke Circle(int x, int y, int radius) {
    const int r = radius;
    const int s = (radius + 1) / 2;
    return {{x - s, y - r}, {x + s, y - r}, {x + r, y - s}, {x + r, y + s}, {x + s, y + r},
            {x - s, y + r}, {x - r, y + s}, {x - r, y - s}, {x - s, y - r}};
}

std::vector<Stroke> AccentStrokes(Accent accent, int x, const AccentRows& rows) {
    const int top = rows.top;
    const int bottom = rows.bottom;
    const int middle = FloorHalf(top + bottom);
    switch (accent) {
        case Accent::Grave:
            return {{{x - 2, top}, {x + 2, bottom}}};
        case Accent::Acute:
            return {{{x + 2, top}, {x - 2, bottom}}};
        case Accent::Circumflex:
            return {{{x - 4, bottom}, {x, top}, {x + 4, bottom}}};
        case Accent::Tilde:
            return {{{x - 4, bottom}, {x - 2, top}, {x + 2, bottom}, {x + 4, top}}};
        case Accent::Diaeresis:
            return {Dot(x - 4, top + 1), Dot(x + 4, top + 1)};
        case Accent::Ring:
            return {Circle(x, middle, (bottom - top) / 2)};
        case Accent::Cedilla:
            return {{{x, top}, {x, top + 2}, {x + 2, top + 3}, {x + 2, top + 5}, {x, top + 6}, {x - 2, top + 6}}};
    }
    return {};
}

// The capital drawn shorter on the same baseline, to leave room above it.
HersheyGlyph Shortened(HersheyGlyph glyph, const StrokeLines& lines) {
    const int height = lines.baseline - lines.capTop;
    const int shortened = height - kCapitalShortening;
    for (auto& stroke : glyph.strokes)
        for (auto& point : stroke) {
            const int fromBaseline = lines.baseline - point.y;
            const int numerator = 2 * fromBaseline * shortened + height;
            const int denominator = 2 * height;
            point.y = lines.baseline -
                      (numerator >= 0 ? numerator / denominator : -((denominator - 1 - numerator) / denominator));
        }
    return glyph;
}

// 'i' without its dot: the strokes that reach down to the letter's body.
HersheyGlyph Dotless(HersheyGlyph glyph, const StrokeLines& lines) {
    std::erase_if(glyph.strokes, [&](const Stroke& stroke) {
        return std::all_of(stroke.begin(), stroke.end(), [&](StrokePoint p) { return p.y < lines.xHeight; });
    });
    return glyph;
}

HersheyGlyph Compose(const std::vector<HersheyGlyph>& ascii, const StrokeLines& lines, const Composition& how) {
    HersheyGlyph glyph = AsciiGlyph(ascii, how.base);
    if (how.base == 'i') glyph = Dotless(glyph, lines);
    const bool capital = IsCapital(how.base);
    AccentRows rows{};
    int x = 0;
    if (how.accent == Accent::Cedilla) {
        // Hung from the middle of the letter's foot.
        const Extent extent(glyph);
        int sum = 0;
        int count = 0;
        for (const auto& stroke : glyph.strokes)
            for (const auto& point : stroke)
                if (point.y == extent.bottom) {
                    sum += point.x;
                    ++count;
                }
        x = FloorHalf(2 * sum / count);
        rows = {extent.bottom, extent.bottom + kCedillaDepth};
    } else {
        if (capital) glyph = Shortened(glyph, lines);
        const Extent extent(glyph);
        x = FloorHalf(extent.left + extent.right);
        rows = RowsAbove(lines, capital);
    }
    for (auto& stroke : AccentStrokes(how.accent, x, rows)) glyph.strokes.push_back(std::move(stroke));
    // An accent wider than a narrow letter widens its advance, so that it
    // never touches the next glyph.
    const Extent extent(glyph);
    glyph.left = std::min(glyph.left, extent.left - kAccentSideBearing);
    glyph.right = std::max(glyph.right, extent.right + kAccentSideBearing);
    return glyph;
}

HersheyGlyph CentSign(const std::vector<HersheyGlyph>& ascii, const StrokeLines& lines) {
    HersheyGlyph glyph = AsciiGlyph(ascii, 'c');
    const Extent extent(glyph);
    const int x = FloorHalf(extent.left + extent.right);
    glyph.strokes.push_back({{x, lines.xHeight - 4}, {x, lines.baseline + 4}});
    return glyph;
}

// Two chevrons at the height of the small letters, pointing left or right.
HersheyGlyph Guillemet(const StrokeLines& lines, bool pointsLeft) {
    const int middle = FloorHalf(lines.xHeight + lines.baseline);
    const int tip = pointsLeft ? -4 : 4;
    HersheyGlyph glyph;
    glyph.left = -8;
    glyph.right = 8;
    for (const int shift : {-3, 3}) {
        glyph.strokes.push_back({{shift, middle - 4}, {shift + tip, middle}, {shift, middle + 4}});
    }
    return glyph;
}

HersheyGlyph DegreeSign(const StrokeLines& lines) {
    HersheyGlyph glyph;
    glyph.left = -6;
    glyph.right = 6;
    glyph.strokes.push_back(Circle(0, lines.capTop + 3, 3));
    return glyph;
}

void CheckWithinLines(const HersheyGlyph& glyph, const StrokeLines& lines, char32_t code) {
    const Extent extent(glyph);
    if (extent.top < lines.top || extent.bottom > lines.bottom)
        throw std::runtime_error("composed stroke glyph " + std::to_string(code) +
                                 " reaches past the font's highest or lowest mark");
}

}  // namespace

StrokeLines LinesOf(const std::vector<HersheyGlyph>& ascii) {
    if (ascii.size() != static_cast<size_t>(kAsciiCount))
        throw std::runtime_error("stroke font has " + std::to_string(ascii.size()) + " glyphs, expected " +
                                 std::to_string(kAsciiCount));
    StrokeLines lines;
    lines.top = INT_MAX;
    lines.bottom = INT_MIN;
    for (const auto& glyph : ascii) {
        const Extent extent(glyph);
        if (extent.empty()) continue;
        lines.top = std::min(lines.top, extent.top);
        lines.bottom = std::max(lines.bottom, extent.bottom);
    }
    const Extent capital(AsciiGlyph(ascii, 'H'));
    lines.capTop = capital.top;
    lines.baseline = capital.bottom;
    lines.xHeight = Extent(AsciiGlyph(ascii, 'x')).top;
    return lines;
}

std::vector<std::optional<HersheyGlyph>> StrokeLatin1Glyphs(const std::vector<HersheyGlyph>& ascii) {
    const StrokeLines lines = LinesOf(ascii);
    std::vector<std::optional<HersheyGlyph>> glyphs(kLatin1Count);
    for (int i = 0; i < kAsciiCount; ++i) glyphs[static_cast<size_t>(kFirstAscii + i)] = ascii[static_cast<size_t>(i)];
    for (const auto& how : kCompositions) glyphs[how.code] = Compose(ascii, lines, how);
    glyphs[kNoBreakSpace] = ascii[0];
    glyphs[kCentSign] = CentSign(ascii, lines);
    glyphs[kLeftGuillemet] = Guillemet(lines, true);
    glyphs[kRightGuillemet] = Guillemet(lines, false);
    glyphs[kDegreeSign] = DegreeSign(lines);
    for (char32_t code = 0x80; code < kLatin1Count; ++code)
        if (glyphs[code]) CheckWithinLines(*glyphs[code], lines, code);
    return glyphs;
}

}  // namespace fontgen
