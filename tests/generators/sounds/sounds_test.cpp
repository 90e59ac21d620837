// Checks the two sounds the build synthesises, as a listener would judge
// them: format, length, loudness, clean edges and pitch.
#include "wav_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <span>

namespace plany_test {
namespace {

constexpr double full_scale = 32768.0;

WavFile game_sound(const std::string& name) {
    return read_wav_file(std::filesystem::path(TAVLO_SOUND_DIR) / (name + ".wav"));
}

double rms(std::span<const std::int16_t> samples) {
    double sum = 0.0;
    for (std::int16_t s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return std::sqrt(sum / static_cast<double>(samples.size())) / full_scale;
}

double peak(std::span<const std::int16_t> samples) {
    int loudest = 0;
    for (std::int16_t s : samples) {
        loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    }
    return loudest / full_scale;
}

// Half the number of sign changes per second: the frequency of a tone, and
// near the fundamental for the harmonic-rich sounds made here.
double zero_crossing_hz(std::span<const std::int16_t> samples, std::uint32_t sample_rate) {
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    }
    return crossings / 2.0 / (static_cast<double>(samples.size()) / sample_rate);
}

struct SoundShape {
    const char* name;
    double seconds;
};

void PrintTo(const SoundShape& shape, std::ostream* out) { *out << shape.name; }

class PlanySounds : public testing::TestWithParam<SoundShape> {};

TEST_P(PlanySounds, IsMono16BitPcmOfTheRightLength) {
    const WavFile wav = game_sound(GetParam().name);
    EXPECT_EQ(wav.format_tag, WavFile::pcm);
    EXPECT_EQ(wav.bits_per_sample, 16);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_TRUE(wav.sample_rate == 22050 || wav.sample_rate == 44100) << wav.sample_rate;
    EXPECT_NEAR(wav.seconds(), GetParam().seconds, 0.2 * GetParam().seconds);
}

TEST_P(PlanySounds, IsClearlyAudibleWithoutClipping) {
    const std::vector<std::int16_t> samples = pcm16_samples(game_sound(GetParam().name));
    ASSERT_FALSE(samples.empty());
    EXPECT_GT(rms(samples), 0.05);
    EXPECT_LT(peak(samples), 0.99);
}

// A sound that jumps in or stops at full level clicks: half a millisecond
// from either end it must still be close to silence.
TEST_P(PlanySounds, StartsAndEndsSoftly) {
    const WavFile wav = game_sound(GetParam().name);
    const std::vector<std::int16_t> samples = pcm16_samples(wav);
    const std::size_t edge = wav.sample_rate / 2000;
    ASSERT_GT(samples.size(), 2 * edge);
    EXPECT_LT(peak(std::span(samples).first(edge)), 0.05);
    EXPECT_LT(peak(std::span(samples).last(edge)), 0.05);
}

INSTANTIATE_TEST_SUITE_P(GameSounds, PlanySounds,
                         testing::Values(SoundShape{"pianorol", 1.0}, SoundShape{"error", 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlanySoundPitch, PianorolRunRisesQuarterByQuarter) {
    const WavFile wav = game_sound("pianorol");
    const std::vector<std::int16_t> samples = pcm16_samples(wav);
    const std::size_t quarter = samples.size() / 4;
    std::vector<double> pitch;
    for (int q = 0; q < 4; ++q) {
        pitch.push_back(zero_crossing_hz(std::span(samples).subspan(q * quarter, quarter), wav.sample_rate));
    }
    for (int q = 1; q < 4; ++q) {
        EXPECT_GT(pitch[q], pitch[q - 1]) << "quarter " << q + 1 << " is not higher than quarter " << q;
    }
    // C5 up to C6 is an octave; allow for the ringing of earlier notes.
    EXPECT_GT(pitch[3], 1.6 * pitch[0]);
}

TEST(PlanySoundPitch, ErrorBuzzIsLow) {
    const WavFile wav = game_sound("error");
    const double hz = zero_crossing_hz(pcm16_samples(wav), wav.sample_rate);
    EXPECT_LT(hz, 200.0);
    EXPECT_GT(hz, 60.0);
}

}  // namespace
}  // namespace plany_test
