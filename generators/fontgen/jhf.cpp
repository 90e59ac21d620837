#include "jhf.h"

#include <stdexcept>
#include <string>

namespace fontgen {
namespace {

constexpr int kNumberWidth = 5;
constexpr int kCountWidth = 3;
constexpr char kZero = 'R';
constexpr std::string_view kPenUp = " R";

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || IsLineBreak(c); }

class JhfReader {
public:
    explicit JhfReader(std::string_view text) : text_(text) {}

    std::vector<HersheyGlyph> glyphs() {
        std::vector<HersheyGlyph> glyphs;
        for (skipBlankLines(); position_ < text_.size(); skipBlankLines()) glyphs.push_back(glyph());
        return glyphs;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("JHF font, line " + std::to_string(line_) + ": " + what);
    }

    // Skips lines holding nothing but blanks; a record starts at the first
    // character of a line, since its number field may begin with spaces.
    void skipBlankLines() {
        for (;;) {
            size_t end = position_;
            while (end < text_.size() && !IsLineBreak(text_[end])) {
                if (!IsBlank(text_[end])) return;
                ++end;
            }
            if (end == text_.size()) {
                position_ = end;
                return;
            }
            if (text_[end] == '\n') ++line_;
            position_ = end + 1;
        }
    }

    // The next character of a record, stepping over the line breaks of a
    // wrapped record.
    char next() {
        while (position_ < text_.size() && IsLineBreak(text_[position_])) {
            if (text_[position_] == '\n') ++line_;
            ++position_;
        }
        if (position_ == text_.size()) fail("file ends inside a glyph");
        return text_[position_++];
    }

    int number(int width, const char* what) {
        std::string field;
        for (int i = 0; i < width; ++i) field += next();
        const auto digits = field.find_first_not_of(' ');
        if (digits == std::string::npos || field.find_first_not_of("0123456789", digits) != std::string::npos)
            fail(std::string("bad ") + what + " '" + field + "'");
        return std::stoi(field.substr(digits));
    }

    int coordinate() {
        const char c = next();
        if (c <= ' ' || c > '~') fail("bad coordinate character");
        return c - kZero;
    }

    HersheyGlyph glyph() {
        number(kNumberWidth, "glyph number");
        const int pairCount = number(kCountWidth, "pair count");
        if (pairCount < 1) fail("a glyph needs at least its bounds pair");

        HersheyGlyph glyph;
        glyph.left = coordinate();
        glyph.right = coordinate();
        std::vector<StrokePoint> stroke;
        for (int i = 1; i < pairCount; ++i) {
            const char first = next();
            if (first == kPenUp[0]) {
                if (next() != kPenUp[1]) fail("a pair starting with a space must be the pen-up pair \" R\"");
                endStroke(glyph, stroke);
                continue;
            }
            --position_;
            const int x = coordinate();
            stroke.push_back({x, coordinate()});
        }
        endStroke(glyph, stroke);
        expectEndOfLine();
        return glyph;
    }

    static void endStroke(HersheyGlyph& glyph, std::vector<StrokePoint>& stroke) {
        if (!stroke.empty()) glyph.strokes.push_back(std::move(stroke));
        stroke.clear();
    }

    void expectEndOfLine() {
        while (position_ < text_.size() && !IsLineBreak(text_[position_])) {
            if (!IsBlank(text_[position_])) fail("more coordinates than the pair count says");
            ++position_;
        }
    }

    std::string_view text_;
    size_t position_ = 0;
    int line_ = 1;
};

}  // namespace

std::vector<HersheyGlyph> ParseJhf(std::string_view text) { return JhfReader(text).glyphs(); }

}  // namespace fontgen
