// Picture files whose blocks claim a larger size than their header gives
// them. The picture tool's codec must refuse them; ShowBGI already does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "picture_file.h"

namespace tavlo::picture {
namespace {

Picture Solid(int width, int height) {
    return {width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, 5), kMoneyPalette};
}

// The file with the height word of block `block` (0 for a single block)
// set to `lastRow`.
std::vector<uint8_t> WithBlockHeightWord(const Picture& picture, int block, uint16_t lastRow) {
    auto bytes = EncodePicture(picture);
    const bool single = picture.height <= kLastSingleBlockRow + 1;
    const size_t length =
        single ? bytes.size() - kPictureHeaderSize : StripLayoutFor(picture.width, picture.height).blockBytes;
    const size_t words = kPictureHeaderSize + static_cast<size_t>(block) * length;
    bytes[words + 2] = static_cast<uint8_t>(lastRow & 0xFF);
    bytes[words + 3] = static_cast<uint8_t>(lastRow >> 8);
    return bytes;
}

// An input the picture fuzzer found: picX and picY, then the file.
std::vector<uint8_t> FuzzerFinding() {
    std::ifstream in(
        std::filesystem::path(TAVLO_FUZZ_FINDINGS_DIR) / "picture" / "codec-block-words-larger-than-header",
        std::ios::binary);
    std::vector<uint8_t> input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return {input.begin() + std::min<ptrdiff_t>(4, static_cast<ptrdiff_t>(input.size())), input.end()};
}

struct LargerBlock {
    const char* name;
    std::vector<uint8_t> file;
};

TEST(PictureCodec, RefusesBlocksWhoseWordsClaimMoreThanTheHeader) {
    const LargerBlock cases[] = {
        {"single block claiming 200 rows of 16", WithBlockHeightWord(Solid(16, 16), 0, 199)},
        {"second strip claiming 100 rows of 61", WithBlockHeightWord(Solid(16, 300), 1, 99)},
        {"first strip claiming 100 rows of 61", WithBlockHeightWord(Solid(16, 300), 0, 99)},
        {"the fuzzer's file", FuzzerFinding()},
    };
    for (const LargerBlock& c : cases) {
        ASSERT_GT(c.file.size(), kPictureHeaderSize) << c.name;
        EXPECT_THROW(DecodePicture(c.file), PictureError) << c.name;
    }
}

}  // namespace
}  // namespace tavlo::picture
