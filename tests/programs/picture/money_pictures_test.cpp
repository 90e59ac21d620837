// Checks the coin and note pictures the build draws into its data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "picture_file.h"

namespace tavlo::picture {
namespace {

namespace fs = std::filesystem;

// Colour numbers of the money palette, as the artwork uses them.
constexpr uint8_t kLeafGreen = 2;
constexpr uint8_t kRed = 4;
constexpr uint8_t kViolet = 5;
constexpr uint8_t kBrown = 6;
constexpr uint8_t kSilver = 7;
constexpr uint8_t kLightBlue = 9;
constexpr uint8_t kGold = 10;

// The quarter's diameter, against which the other coins are scaled; it also divides the cent coins
// from the dollar coins.
constexpr double kQuarterMillimetres = 23.88;
constexpr int kLargestCentCoin = 90;
constexpr int kLargestDollarCoin = 130;
constexpr int kLargestNoteWidth = 300;
constexpr int kLargestNoteHeight = 130;

// Keeps the raw bytes beside the decoded picture, so that a test can also check the header and the
// length of the file.
struct LoadedPicture {
    std::vector<uint8_t> bytes;
    Picture picture;
};

LoadedPicture Load(const std::string& name) {
    const fs::path path = fs::path(TAVLO_BUILD_DATA) / name;
    std::ifstream in(path, std::ios::binary);
    // Throwing fails the test with the path in its message, instead of leaving an empty file for
    // the decoder to complain about.
    if (!in) throw std::runtime_error("cannot open " + path.string());
    LoadedPicture loaded;
    loaded.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    loaded.picture = DecodePicture(loaded.bytes);
    return loaded;
}

// The colour covering most of the picture apart from the black around it.
uint8_t MainColour(const Picture& picture) {
    // One counter for each colour number from 0 to 15, so pixel values must stay below 16.
    std::array<int, 16> counts{};
    for (uint8_t color : picture.pixels) ++counts[color];
    // Black fills the corners and could outnumber the artwork, so it is left out. On a tie the
    // lowest colour number wins, and an all-black picture gives 0.
    counts[0] = 0;
    return static_cast<uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

struct Point {
    double x = 0;
    double y = 0;
};

// Averages the middles of the pixels that are not black; the 0.5 moves from a pixel's corner to
// its middle, so a shape filling columns 0 to 89 is centred on 45. The picture needs at least one
// such pixel, as the sums are divided by their number.
Point CentreOfShape(const Picture& picture) {
    Point sum;
    int count = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.at(x, y) == 0) continue;
            sum.x += x + 0.5;
            sum.y += y + 0.5;
            ++count;
        }
    }
    return {sum.x / count, sum.y / count};
}

// How far the coin reaches from its centre in each of `steps` directions,
// to a quarter of a pixel.
std::vector<double> Outline(const Picture& picture, int steps) {
    const Point centre = CentreOfShape(picture);
    std::vector<double> reach;
    for (int step = 0; step < steps; ++step) {
        const double angle = 2 * std::numbers::pi * step / steps;
        double radius = 0;
        // The walk has no limit of its own: it ends at the picture's edge or at the first black
        // pixel. Black inside the artwork would therefore end it early and look like a dent in the
        // outline.
        for (double r = 0;; r += 0.25) {
            // floor, because a plain cast turns -0.3 into 0 and would let the walk go on past the
            // left or top edge.
            const int x = static_cast<int>(std::floor(centre.x + r * std::cos(angle)));
            const int y = static_cast<int>(std::floor(centre.y + r * std::sin(angle)));
            if (x < 0 || y < 0 || x >= picture.width || y >= picture.height || picture.at(x, y) == 0) break;
            radius = r;
        }
        reach.push_back(radius);
    }
    return reach;
}

// Corners of a polygon show as bumps in its outline: counts the runs of
// directions reaching well beyond the midpoint of the nearest and farthest.
int CountCorners(const std::vector<double>& reach) {
    const auto [nearest, farthest] = std::minmax_element(reach.begin(), reach.end());
    // Two thresholds keep jitter of the pixel grid from counting as corners. For reaches between
    // 60 and 65 the middle is 62.5 and the margin 1, so a bump starts above 63.5 and ends only
    // below 61.5.
    const double middle = (*nearest + *farthest) / 2;
    const double hysteresis = (*farthest - *nearest) / 5;
    // Start in a valley so that a bump across the starting direction is counted once.
    const size_t start = static_cast<size_t>(nearest - reach.begin());
    int corners = 0;
    bool high = false;
    for (size_t i = 0; i < reach.size(); ++i) {
        const double r = reach[(start + i) % reach.size()];
        if (!high && r > middle + hysteresis) {
            high = true;
            ++corners;
        } else if (high && r < middle - hysteresis) {
            high = false;
        }
    }
    return corners;
}

// metal is the colour expected to cover most of the coin, so the twonie is listed under its ring's
// silver and not its gold centre.
struct CoinCase {
    const char* file;
    double millimetres;
    uint8_t metal;
};

// GoogleTest finds this by its name and shows the file in failures; otherwise it would print the
// raw bytes of the struct.
void PrintTo(const CoinCase& c, std::ostream* out) { *out << c.file; }

const CoinCase kCoins[] = {
    {"cent.bgi", 19.05, kBrown},     {"nickel.bgi", 21.2, kSilver}, {"dime.bgi", 18.03, kSilver},
    {"quarter.bgi", 23.88, kSilver}, {"loonie.bgi", 26.5, kGold},   {"twonie.bgi", 28.0, kSilver},
};

struct NoteCase {
    const char* file;
    uint8_t colour;
};

void PrintTo(const NoteCase& c, std::ostream* out) { *out << c.file; }

const NoteCase kNotes[] = {
    {"5$c.bgi", kLightBlue}, {"10$c.bgi", kViolet}, {"20$c.bgi", kLeafGreen}, {"50$c.bgi", kRed}, {"100$c.bgi", kBrown},
};

// Gathers coins and notes into one list, so a picture added to either table gets the file checks
// too.
std::vector<std::string> AllFiles() {
    std::vector<std::string> files;
    for (const auto& coin : kCoins) files.emplace_back(coin.file);
    for (const auto& note : kNotes) files.emplace_back(note.file);
    return files;
}

class MoneyPictureFile : public testing::TestWithParam<std::string> {};

TEST_P(MoneyPictureFile, DecodesWithTheMoneyPaletteAndNothingAfterItsData) {
    const LoadedPicture loaded = Load(GetParam());
    const PictureHeader header = DecodeHeader(loaded.bytes);
    EXPECT_EQ(header.dataOffset, kPictureHeaderSize);
    EXPECT_EQ(header.palette, kMoneyPalette);
    const Picture& picture = loaded.picture;
    // Encoding the decoded pixels again gives the length the image data should have; a longer file
    // has something left over after it.
    EXPECT_EQ(loaded.bytes.size(),
              kPictureHeaderSize + EncodeImageData(picture.width, picture.height, picture.pixels).size());
}

// Test names may hold only letters, digits and underscores, so 5$c.bgi becomes file_5_c.
INSTANTIATE_TEST_SUITE_P(All, MoneyPictureFile, testing::ValuesIn(AllFiles()), [](const auto& info) {
    std::string name = info.param.substr(0, info.param.find('.'));
    std::replace(name.begin(), name.end(), '$', '_');
    return "file_" + name;
});

class MoneyPictureCoin : public testing::TestWithParam<CoinCase> {};

TEST_P(MoneyPictureCoin, IsSquareAndSizedLikeTheRealCoinNextToTheQuarter) {
    const Picture coin = Load(GetParam().file).picture;
    const int quarterWidth = Load("quarter.bgi").picture.width;
    EXPECT_EQ(coin.width, coin.height);
    // Sizes follow the real diameters within a pixel: beside a quarter 90 pixels wide, a cent
    // should be about 90 * 19.05 / 23.88 = 71.8.
    EXPECT_NEAR(coin.width, quarterWidth * GetParam().millimetres / kQuarterMillimetres, 1.0);
    // The quarter itself counts as a cent coin, hence the less-than-or-equal.
    const bool centCoin = GetParam().millimetres <= kQuarterMillimetres;
    EXPECT_LE(coin.height, centCoin ? kLargestCentCoin : kLargestDollarCoin);
}

TEST_P(MoneyPictureCoin, IsInItsMetalWithBlackAroundIt) {
    const Picture coin = Load(GetParam().file).picture;
    EXPECT_EQ(MainColour(coin), GetParam().metal);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{coin.width - 1, 0}, std::pair{0, coin.height - 1},
                        std::pair{coin.width - 1, coin.height - 1}}) {
        EXPECT_EQ(coin.at(x, y), 0) << "corner " << x << "," << y;
    }
    // Nothing outside the circle the coin fits in.
    const double radius = coin.width / 2.0;
    const Point centre = CentreOfShape(coin);
    for (int y = 0; y < coin.height; ++y) {
        for (int x = 0; x < coin.width; ++x) {
            const double dx = x + 0.5 - centre.x;
            const double dy = y + 0.5 - centre.y;
            // The extra half pixel allows for edge pixels that the circle only partly covers.
            if (std::hypot(dx, dy) > radius + 0.5) {
                ASSERT_EQ(coin.at(x, y), 0) << "at " << x << "," << y;
            }
        }
    }
}

TEST_P(MoneyPictureCoin, IsRoundExceptTheElevenSidedLoonie) {
    const Picture coin = Load(GetParam().file).picture;
    // 720 directions are half a degree apart, giving about 65 samples to each of the loonie's
    // eleven sides.
    const std::vector<double> reach = Outline(coin, 720);
    const auto [nearest, farthest] = std::minmax_element(reach.begin(), reach.end());
    if (std::string(GetParam().file) == "loonie.bgi") {
        EXPECT_EQ(CountCorners(reach), 11);
    } else {
        // For a round coin the nearest and farthest edge may differ only by what the pixel grid
        // causes.
        EXPECT_LT(*farthest - *nearest, 1.5) << "not round";
    }
}

INSTANTIATE_TEST_SUITE_P(All, MoneyPictureCoin, testing::ValuesIn(kCoins), [](const auto& info) {
    const std::string file = info.param.file;
    return file.substr(0, file.find('.'));
});

// Samples points between centre and rim, where the metal is plain. In a twonie 120 pixels high,
// row 90 must be gold and row 109 silver.
TEST(MoneyPictureCoin, TwonieHasASilverRingRoundAGoldCentre) {
    const Picture twonie = Load("twonie.bgi").picture;
    const int middle = twonie.width / 2;
    EXPECT_EQ(twonie.at(middle, twonie.height / 2 + twonie.height / 4), kGold) << "below the centre";
    EXPECT_EQ(twonie.at(middle, twonie.height - 1 - twonie.height / 12), kSilver) << "on the ring at the bottom";
    EXPECT_EQ(twonie.at(twonie.width - 1 - twonie.width / 12, twonie.height / 2), kSilver)
        << "on the ring at the right";
}

class MoneyPictureNote : public testing::TestWithParam<NoteCase> {};

// The height limit matters as well as the width: a note within both is still wrong if it stands
// upright.
TEST_P(MoneyPictureNote, IsALandscapeNoteInItsColour) {
    const Picture note = Load(GetParam().file).picture;
    EXPECT_LE(note.width, kLargestNoteWidth);
    EXPECT_LE(note.height, kLargestNoteHeight);
    EXPECT_GT(note.width, note.height);
    EXPECT_EQ(MainColour(note), GetParam().colour);
}

// Cutting at the dollar sign keeps it out of the test name: 100$c.bgi becomes note_100.
INSTANTIATE_TEST_SUITE_P(All, MoneyPictureNote, testing::ValuesIn(kNotes), [](const auto& info) {
    const std::string file = info.param.file;
    return "note_" + file.substr(0, file.find('$'));
});

}  // namespace
}  // namespace tavlo::picture
