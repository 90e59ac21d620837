#pragma once

#include <cstddef>
#include <vector>

namespace tavlo::sounds {

// A mono sound being built: samples around [-1, 1] at a fixed rate.
struct Track {
    Track(int rate, double seconds);

    std::size_t indexAt(double seconds) const;

    int sampleRate;
    std::vector<double> samples;
};

// Mixes in a struck string: a few slightly stretched harmonics with a quick
// attack, each dying away exponentially (the higher ones faster), which is
// what makes it sound like a piano rather than an organ. `ringSeconds` is
// the decay time constant of the fundamental.
void AddPianoNote(Track& track, double startSeconds, double frequency, double ringSeconds);

// Mixes in a sawtooth buzz whose pitch glides from `fromHz` to `toHz`,
// built from harmonics below the Nyquist limit so it does not alias, and
// shaped by a soft attack and release so it starts and ends without a click.
void AddBuzz(Track& track, double startSeconds, double lengthSeconds, double fromHz, double toHz);

// Fades the last `seconds` of the track smoothly down to silence.
void FadeOut(Track& track, double seconds);

// Scales the track so that its loudest sample is `peak` (0 < peak <= 1).
void NormalisePeak(Track& track, double peak);

}  // namespace tavlo::sounds
