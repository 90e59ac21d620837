#include "psf1.h"

#include <map>
#include <stdexcept>
#include <string>

namespace fontgen {
namespace {

constexpr uint8_t kMagic[2] = {0x36, 0x04};
constexpr uint8_t kMode512Glyphs = 0x01;
constexpr uint8_t kModeHasTable = 0x02;
constexpr uint8_t kModeHasSequences = 0x04;
constexpr uint16_t kSequenceStart = 0xFFFE;
constexpr uint16_t kGlyphEnd = 0xFFFF;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("PSF1 font: " + what); }

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool atEnd() const { return position_ == bytes_.size(); }

    std::span<const uint8_t> take(size_t count, const char* what) {
        if (bytes_.size() - position_ < count) Fail(std::string("file ends inside the ") + what);
        const auto taken = bytes_.subspan(position_, count);
        position_ += count;
        return taken;
    }

    uint8_t byte(const char* what) { return take(1, what)[0]; }

    uint16_t littleEndian16(const char* what) {
        const auto pair = take(2, what);
        return static_cast<uint16_t>(pair[0] | pair[1] << 8);
    }

private:
    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
};

// One glyph's entry in the Unicode table: its single code points, then any
// sequences (each introduced by 0xFFFE), up to the 0xFFFF that ends it.
std::vector<char32_t> ReadTableEntry(ByteReader& reader) {
    std::vector<char32_t> singles;
    bool inSequences = false;
    for (;;) {
        const uint16_t value = reader.littleEndian16("Unicode table");
        if (value == kGlyphEnd) return singles;
        if (value == kSequenceStart) {
            inSequences = true;
        } else if (!inSequences) {
            singles.push_back(value);
        }
    }
}

}  // namespace

Psf1Font ParsePsf1(std::span<const uint8_t> bytes) {
    ByteReader reader(bytes);
    if (reader.byte("header") != kMagic[0] || reader.byte("header") != kMagic[1]) Fail("bad magic number");
    const uint8_t mode = reader.byte("header");
    const uint8_t charSize = reader.byte("header");
    if (charSize == 0) Fail("glyph size is zero");

    Psf1Font font;
    font.glyphHeight = charSize;
    const int glyphCount = (mode & kMode512Glyphs) ? 512 : 256;
    for (int i = 0; i < glyphCount; ++i) {
        const auto rows = reader.take(charSize, "glyphs");
        font.glyphs.emplace_back(rows.begin(), rows.end());
    }
    if (mode & (kModeHasTable | kModeHasSequences)) {
        for (int i = 0; i < glyphCount; ++i) font.codePoints.push_back(ReadTableEntry(reader));
    }
    if (!reader.atEnd()) Fail("unexpected bytes after the end of the font");
    return font;
}

std::vector<std::vector<uint8_t>> Latin1Glyphs(const Psf1Font& font) {
    if (font.codePoints.empty()) Fail("no Unicode table, so its glyphs cannot be matched to characters");

    // The first glyph listed for a code point wins.
    std::map<char32_t, size_t> glyphFor;
    for (size_t glyph = 0; glyph < font.codePoints.size(); ++glyph)
        for (const char32_t code : font.codePoints[glyph]) glyphFor.emplace(code, glyph);

    const auto questionMark = glyphFor.find(U'?');
    if (questionMark == glyphFor.end()) Fail("no glyph for '?'");

    const std::vector<uint8_t> blank(static_cast<size_t>(font.glyphHeight), 0);
    std::vector<std::vector<uint8_t>> glyphs(kLatin1CodeCount, blank);
    for (char32_t code = kFirstPrintableCode; code < kLatin1CodeCount; ++code) {
        const auto found = glyphFor.find(code);
        glyphs[code] = font.glyphs[found != glyphFor.end() ? found->second : questionMark->second];
    }
    return glyphs;
}

}  // namespace fontgen
