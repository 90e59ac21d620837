#pragma once

#include <cstddef>
#include <vector>

namespace tavlo::sounds {

// A mono sound being built: samples around [-1, 1] at a fixed rate.
struct Track {
    Track(int rate, double seconds);

    std::size_t index_at(double seconds) const;

    int sample_rate;
    std::vector<double> samples;
};

// Mixes in a struck string: a few slightly stretched harmonics with a quick
// attack, each dying away exponentially (the higher ones faster), which is
// what makes it sound like a piano rather than an organ. `ring_seconds` is
// the decay time constant of the fundamental.
void add_piano_note(Track& track, double start_seconds, double frequency, double ring_seconds);

// Mixes in a sawtooth buzz whose pitch glides from `from_hz` to `to_hz`,
// built from harmonics below the Nyquist limit so it does not alias, and
// shaped by a soft attack and release so it starts and ends without a click.
void add_buzz(Track& track, double start_seconds, double length_seconds, double from_hz, double to_hz);

// Fades the last `seconds` of the track smoothly down to silence.
void fade_out(Track& track, double seconds);

// Scales the track so that its loudest sample is `peak` (0 < peak <= 1).
void normalise_peak(Track& track, double peak);

}  // namespace tavlo::sounds
