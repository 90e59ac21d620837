#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavlo::sounds {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Harmonics stop a little below the Nyquist frequency.
constexpr double kHighestPartialShareOfRate = 0.45;

constexpr int kPianoPartials = 6;
constexpr double kPianoAttackSeconds = 0.004;
// Real strings are stiff, so their partials sit slightly above k * f.
constexpr double kPianoInharmonicity = 0.0004;

constexpr double kBuzzEdgeSeconds = 0.03;

// 0 at t = 0 rising smoothly to 1 at t = length.
double SmoothRise(double t, double length) {
    if (t >= length) {
        return 1.0;
    }
    return 0.5 - 0.5 * std::cos(std::numbers::pi * t / length);
}

double PartialFrequency(double fundamental, int k) {
    return k * fundamental * std::sqrt(1.0 + kPianoInharmonicity * k * k);
}

}  // namespace

Track::Track(int rate, double seconds)
    : sampleRate(rate), samples(static_cast<std::size_t>(std::lround(seconds * rate)), 0.0) {}

std::size_t Track::indexAt(double seconds) const {
    return std::min(samples.size(), static_cast<std::size_t>(std::lround(seconds * sampleRate)));
}

void AddPianoNote(Track& track, double startSeconds, double frequency, double ringSeconds) {
    const double nyquistLimit = kHighestPartialShareOfRate * track.sampleRate;
    for (std::size_t i = track.indexAt(startSeconds); i < track.samples.size(); ++i) {
        const double t = static_cast<double>(i) / track.sampleRate - startSeconds;
        const double attack = SmoothRise(t, kPianoAttackSeconds);
        double value = 0.0;
        for (int k = 1; k <= kPianoPartials; ++k) {
            const double f = PartialFrequency(frequency, k);
            if (f >= nyquistLimit) {
                break;
            }
            const double level = 1.0 / (k * k);
            const double decay = std::exp(-t * (1.0 + 0.6 * (k - 1)) / ringSeconds);
            value += level * decay * std::sin(kTwoPi * f * t);
        }
        track.samples[i] += attack * value;
    }
}

void AddBuzz(Track& track, double startSeconds, double lengthSeconds, double fromHz, double toHz) {
    const double nyquistLimit = kHighestPartialShareOfRate * track.sampleRate;
    const std::size_t first = track.indexAt(startSeconds);
    const std::size_t end = track.indexAt(startSeconds + lengthSeconds);
    double phase = 0.0;
    for (std::size_t i = first; i < end; ++i) {
        const double t = static_cast<double>(i - first) / track.sampleRate;
        const double frequency = fromHz + (toHz - fromHz) * t / lengthSeconds;
        const double envelope = SmoothRise(t, kBuzzEdgeSeconds) * SmoothRise(lengthSeconds - t, kBuzzEdgeSeconds);
        double value = 0.0;
        for (int k = 1; k * frequency < nyquistLimit; ++k) {
            value += std::sin(k * phase) / k;
        }
        track.samples[i] += envelope * value;
        phase = std::fmod(phase + kTwoPi * frequency / track.sampleRate, kTwoPi);
    }
}

void FadeOut(Track& track, double seconds) {
    const std::size_t count = track.samples.size();
    const std::size_t fadeStart = track.indexAt(track.samples.size() / static_cast<double>(track.sampleRate) - seconds);
    for (std::size_t i = fadeStart; i < count; ++i) {
        const double left = static_cast<double>(count - 1 - i) / track.sampleRate;
        track.samples[i] *= SmoothRise(left, seconds);
    }
}

void NormalisePeak(Track& track, double peak) {
    double loudest = 0.0;
    for (double sample : track.samples) {
        loudest = std::max(loudest, std::abs(sample));
    }
    if (loudest == 0.0) {
        return;
    }
    for (double& sample : track.samples) {
        sample *= peak / loudest;
    }
}

}  // namespace tavlo::sounds
