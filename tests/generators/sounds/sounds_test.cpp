// Checks the two sounds the build synthesises, as a listener would judge
// them: format, length, loudness, clean edges and pitch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <span>

#include "wav_file.h"

namespace tavlo {
namespace {

using testing::Pcm16Samples;
using testing::ReadWavFile;
using testing::WavFile;

constexpr double kFullScale = 32768.0;

WavFile GameSound(const std::string& name) {
    return ReadWavFile(std::filesystem::path(TAVLO_SOUND_DIR) / (name + ".wav"));
}

double Rms(std::span<const std::int16_t> samples) {
    double sum = 0.0;
    for (std::int16_t s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return std::sqrt(sum / static_cast<double>(samples.size())) / kFullScale;
}

double Peak(std::span<const std::int16_t> samples) {
    int loudest = 0;
    for (std::int16_t s : samples) {
        loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    }
    return loudest / kFullScale;
}

// Half the number of sign changes per second: the frequency of a tone, and
// near the fundamental for the harmonic-rich sounds made here.
double ZeroCrossingHz(std::span<const std::int16_t> samples, std::uint32_t sampleRate) {
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    }
    return crossings / 2.0 / (static_cast<double>(samples.size()) / sampleRate);
}

struct SoundShape {
    const char* name;
    double seconds;
};

void PrintTo(const SoundShape& shape, std::ostream* out) { *out << shape.name; }

class SynthesisedSound : public ::testing::TestWithParam<SoundShape> {};

TEST_P(SynthesisedSound, IsMono16BitPcmOfTheRightLength) {
    const WavFile wav = GameSound(GetParam().name);
    EXPECT_EQ(wav.formatTag, WavFile::kPcm);
    EXPECT_EQ(wav.bitsPerSample, 16);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_TRUE(wav.sampleRate == 22050 || wav.sampleRate == 44100) << wav.sampleRate;
    EXPECT_NEAR(wav.seconds(), GetParam().seconds, 0.2 * GetParam().seconds);
}

TEST_P(SynthesisedSound, IsClearlyAudibleWithoutClipping) {
    const std::vector<std::int16_t> samples = Pcm16Samples(GameSound(GetParam().name));
    ASSERT_FALSE(samples.empty());
    EXPECT_GT(Rms(samples), 0.05);
    EXPECT_LT(Peak(samples), 0.99);
}

// A sound that jumps in or stops at full level clicks: half a millisecond
// from either end it must still be close to silence.
TEST_P(SynthesisedSound, StartsAndEndsSoftly) {
    const WavFile wav = GameSound(GetParam().name);
    const std::vector<std::int16_t> samples = Pcm16Samples(wav);
    const std::size_t edge = wav.sampleRate / 2000;
    ASSERT_GT(samples.size(), 2 * edge);
    EXPECT_LT(Peak(std::span(samples).first(edge)), 0.05);
    EXPECT_LT(Peak(std::span(samples).last(edge)), 0.05);
}

INSTANTIATE_TEST_SUITE_P(GameSounds, SynthesisedSound,
                         ::testing::Values(SoundShape{"pianorol", 1.0}, SoundShape{"error", 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SynthesisedSoundPitch, PianorolRunRisesQuarterByQuarter) {
    const WavFile wav = GameSound("pianorol");
    const std::vector<std::int16_t> samples = Pcm16Samples(wav);
    const std::size_t quarter = samples.size() / 4;
    std::vector<double> pitch;
    for (int q = 0; q < 4; ++q) {
        pitch.push_back(ZeroCrossingHz(std::span(samples).subspan(q * quarter, quarter), wav.sampleRate));
    }
    for (int q = 1; q < 4; ++q) {
        EXPECT_GT(pitch[q], pitch[q - 1]) << "quarter " << q + 1 << " is not higher than quarter " << q;
    }
    // C5 up to C6 is an octave; allow for the ringing of earlier notes.
    EXPECT_GT(pitch[3], 1.6 * pitch[0]);
}

TEST(SynthesisedSoundPitch, ErrorBuzzIsLow) {
    const WavFile wav = GameSound("error");
    const double hz = ZeroCrossingHz(Pcm16Samples(wav), wav.sampleRate);
    EXPECT_LT(hz, 200.0);
    EXPECT_GT(hz, 60.0);
}

}  // namespace
}  // namespace tavlo
