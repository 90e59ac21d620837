// The sounds the page makes: whatever the pieces they are made in, and in
// whatever order, each is byte for byte the WAV file that the native build
// wrote into its data folder.
#include "made_sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "test_files.h"

namespace tavlo {
namespace {

const char* const kSoundFiles[] = {"pianorol.wav", "error.wav"};

std::vector<uint8_t> WrittenByTheBuild(const std::string& soundFile) {
    return testing::ReadBytes(std::filesystem::path(TAVLO_SOUND_DIR) / soundFile);
}

// "" where the sound made is the file the build wrote, else where they part
// (a whole dump of either would be tens of thousands of bytes).
std::string Difference(std::span<const uint8_t> made, const std::string& soundFile) {
    const std::vector<uint8_t> written = WrittenByTheBuild(soundFile);
    if (std::equal(made.begin(), made.end(), written.begin(), written.end())) return "";
    const auto [at, _] = std::mismatch(made.begin(), made.end(), written.begin(), written.end());
    return soundFile + ": " + std::to_string(made.size()) + " bytes made, " + std::to_string(written.size()) +
           " written; the first difference at byte " + std::to_string(at - made.begin());
}

// Pieces of one sample, of a few that do not divide any voice's length, of
// the page's own size, and the whole of each voice at once.
class MadeSoundsInPieces : public ::testing::TestWithParam<std::size_t> {};

TEST_P(MadeSoundsInPieces, EachSoundIsTheFileTheBuildWrote) {
    MadeSounds sounds;
    std::size_t pieces = 0;
    while (!sounds.allMade()) {
        sounds.makeMore(GetParam());
        ASSERT_LT(++pieces, 1000000u) << "the sounds are never made";
    }
    for (const char* file : kSoundFiles) {
        EXPECT_TRUE(sounds.made(file)) << file;
        EXPECT_EQ(Difference(sounds.wav(file), file), "");
    }
}

INSTANTIATE_TEST_SUITE_P(PieceSizes, MadeSoundsInPieces, ::testing::Values(1, 7, 256, 1000, 1 << 20));

// The wrong answer's sound asked for while the right answer's is half made:
// it is made first, and the other one then goes on where it was.
TEST(MadeSounds, OneAskedForHalfwayThroughAnotherIsMadeFirstAndBothAreWhole) {
    MadeSounds sounds;
    for (int i = 0; i < 30; ++i) sounds.makeMore(256);
    EXPECT_FALSE(sounds.made("pianorol.wav"));
    while (!sounds.made("error.wav")) sounds.makeMore("error.wav", 300);
    EXPECT_FALSE(sounds.made("pianorol.wav"));
    EXPECT_TRUE(sounds.wav("pianorol.wav").empty()) << "no bytes before it is made";
    while (!sounds.allMade()) sounds.makeMore(256);
    for (const char* file : kSoundFiles) EXPECT_EQ(Difference(sounds.wav(file), file), "");
}

TEST(MadeSounds, OnlyTheGamesTwoSoundsAreThere) {
    MadeSounds sounds;
    for (const char* file : kSoundFiles) EXPECT_TRUE(sounds.has(file)) << file;
    for (const char* file : {"error", "pianorol.flac", "error.wav.wav", "Error.wav", "my-sound.wav", ".wav", ""}) {
        EXPECT_FALSE(sounds.has(file)) << file;
        sounds.makeMore(file, 1 << 20);
        EXPECT_FALSE(sounds.made(file)) << file;
        EXPECT_TRUE(sounds.wav(file).empty()) << file;
    }
    EXPECT_FALSE(sounds.made("error.wav")) << "asking for another file makes nothing";
}

}  // namespace
}  // namespace tavlo
