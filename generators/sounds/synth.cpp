#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavlo::sounds {

namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;

// Harmonics stop a little below the Nyquist frequency.
constexpr double highest_partial_share_of_rate = 0.45;

constexpr int piano_partials = 6;
constexpr double piano_attack_seconds = 0.004;
// Real strings are stiff, so their partials sit slightly above k * f.
constexpr double piano_inharmonicity = 0.0004;

constexpr double buzz_edge_seconds = 0.03;

// 0 at t = 0 rising smoothly to 1 at t = length.
double smooth_rise(double t, double length) {
    if (t >= length) {
        return 1.0;
    }
    return 0.5 - 0.5 * std::cos(std::numbers::pi * t / length);
}

double partial_frequency(double fundamental, int k) {
    return k * fundamental * std::sqrt(1.0 + piano_inharmonicity * k * k);
}

}  // namespace

Track::Track(int rate, double seconds)
    : sample_rate(rate), samples(static_cast<std::size_t>(std::lround(seconds * rate)), 0.0) {}

std::size_t Track::index_at(double seconds) const {
    return std::min(samples.size(), static_cast<std::size_t>(std::lround(seconds * sample_rate)));
}

void add_piano_note(Track& track, double start_seconds, double frequency, double ring_seconds) {
    const double nyquist_limit = highest_partial_share_of_rate * track.sample_rate;
    for (std::size_t i = track.index_at(start_seconds); i < track.samples.size(); ++i) {
        const double t = static_cast<double>(i) / track.sample_rate - start_seconds;
        const double attack = smooth_rise(t, piano_attack_seconds);
        double value = 0.0;
        for (int k = 1; k <= piano_partials; ++k) {
            const double f = partial_frequency(frequency, k);
            if (f >= nyquist_limit) {
                break;
            }
            const double level = 1.0 / (k * k);
            const double decay = std::exp(-t * (1.0 + 0.6 * (k - 1)) / ring_seconds);
            value += level * decay * std::sin(two_pi * f * t);
        }
        track.samples[i] += attack * value;
    }
}

void add_buzz(Track& track, double start_seconds, double length_seconds, double from_hz, double to_hz) {
    const double nyquist_limit = highest_partial_share_of_rate * track.sample_rate;
    const std::size_t first = track.index_at(start_seconds);
    const std::size_t end = track.index_at(start_seconds + length_seconds);
    double phase = 0.0;
    for (std::size_t i = first; i < end; ++i) {
        const double t = static_cast<double>(i - first) / track.sample_rate;
        const double frequency = from_hz + (to_hz - from_hz) * t / length_seconds;
        const double envelope = smooth_rise(t, buzz_edge_seconds) * smooth_rise(length_seconds - t, buzz_edge_seconds);
        double value = 0.0;
        for (int k = 1; k * frequency < nyquist_limit; ++k) {
            value += std::sin(k * phase) / k;
        }
        track.samples[i] += envelope * value;
        phase = std::fmod(phase + two_pi * frequency / track.sample_rate, two_pi);
    }
}

void fade_out(Track& track, double seconds) {
    const std::size_t count = track.samples.size();
    const std::size_t fade_start =
        track.index_at(track.samples.size() / static_cast<double>(track.sample_rate) - seconds);
    for (std::size_t i = fade_start; i < count; ++i) {
        const double left = static_cast<double>(count - 1 - i) / track.sample_rate;
        track.samples[i] *= smooth_rise(left, seconds);
    }
}

void normalise_peak(Track& track, double peak) {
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
