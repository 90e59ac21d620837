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

struct VoiceSpan {
    std::size_t first;
    std::size_t end;
};

VoiceSpan SpanOf(const Voice& voice, const Track& track) {
    if (const auto* note = std::get_if<PianoNote>(&voice)) {
        return {track.indexAt(note->startSeconds), track.samples.size()};
    }
    const Buzz& buzz = *std::get_if<Buzz>(&voice);
    return {track.indexAt(buzz.startSeconds), track.indexAt(buzz.startSeconds + buzz.lengthSeconds)};
}

}  // namespace

Track::Track(int rate, double seconds)
    : sampleRate(rate), samples(static_cast<std::size_t>(std::lround(seconds * rate)), 0.0) {}

std::size_t Track::indexAt(double seconds) const {
    return std::min(samples.size(), static_cast<std::size_t>(std::lround(seconds * sampleRate)));
}

VoiceMixer::VoiceMixer(const Voice& voice, const Track& track) : voice_(voice) {
    const VoiceSpan span = SpanOf(voice, track);
    first_ = span.first;
    next_ = span.first;
    end_ = std::max(span.first, span.end);
}

bool VoiceMixer::mixMore(Track& track, std::size_t count) {
    const std::size_t end = next_ + std::min(count, end_ - next_);
    if (const auto* note = std::get_if<PianoNote>(&voice_)) {
        mixPiano(*note, track, end);
    } else {
        mixBuzz(*std::get_if<Buzz>(&voice_), track, end);
    }
    next_ = end;
    return mixed();
}

void VoiceMixer::mixPiano(const PianoNote& note, Track& track, std::size_t end) const {
    const double nyquistLimit = kHighestPartialShareOfRate * track.sampleRate;
    for (std::size_t i = next_; i < end; ++i) {
        const double t = static_cast<double>(i) / track.sampleRate - note.startSeconds;
        const double attack = SmoothRise(t, kPianoAttackSeconds);
        double value = 0.0;
        for (int k = 1; k <= kPianoPartials; ++k) {
            const double f = PartialFrequency(note.frequency, k);
            if (f >= nyquistLimit) {
                break;
            }
            const double level = 1.0 / (k * k);
            const double decay = std::exp(-t * (1.0 + 0.6 * (k - 1)) / note.ringSeconds);
            value += level * decay * std::sin(kTwoPi * f * t);
        }
        track.samples[i] += attack * value;
    }
}

void VoiceMixer::mixBuzz(const Buzz& buzz, Track& track, std::size_t end) {
    const double nyquistLimit = kHighestPartialShareOfRate * track.sampleRate;
    const double length = buzz.lengthSeconds;
    for (std::size_t i = next_; i < end; ++i) {
        const double t = static_cast<double>(i - first_) / track.sampleRate;
        const double frequency = buzz.fromHz + (buzz.toHz - buzz.fromHz) * t / length;
        const double envelope = SmoothRise(t, kBuzzEdgeSeconds) * SmoothRise(length - t, kBuzzEdgeSeconds);
        double value = 0.0;
        for (int k = 1; k * frequency < nyquistLimit; ++k) {
            value += std::sin(k * phase_) / k;
        }
        track.samples[i] += envelope * value;
        phase_ = std::fmod(phase_ + kTwoPi * frequency / track.sampleRate, kTwoPi);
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
