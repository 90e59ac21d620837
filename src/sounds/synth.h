#pragma once

#include <cstddef>
#include <variant>
#include <vector>

namespace tavlo::sounds {

// A mono sound being built: samples around [-1, 1] at a fixed rate.
struct Track {
    Track(int rate, double seconds);

    std::size_t indexAt(double seconds) const;

    int sampleRate;
    std::vector<double> samples;
};

// A struck string: a few slightly stretched harmonics with a quick attack,
// each dying away exponentially (the higher ones faster), which is what
// makes it sound like a piano rather than an organ. `ringSeconds` is the
// decay time constant of the fundamental. It rings to the track's end.
struct PianoNote {
    double startSeconds;
    double frequency;
    double ringSeconds;
};

// A sawtooth buzz whose pitch glides from `fromHz` to `toHz`, built from
// harmonics below the Nyquist limit so it does not alias, and shaped by a
// soft attack and release so it starts and ends without a click.
struct Buzz {
    double startSeconds;
    double lengthSeconds;
    double fromHz;
    double toHz;
};

using Voice = std::variant<PianoNote, Buzz>;

// Mixes one voice into a track a piece at a time, from its first sample to
// its last, so that a long sound can be made in short turns. The samples are
// the same whatever the pieces.
class VoiceMixer {
public:
    VoiceMixer(const Voice& voice, const Track& track);

    // Mixes up to `count` more samples of the voice into the track (the one
    // it was made for); true once the voice is wholly mixed in.
    bool mixMore(Track& track, std::size_t count);
    bool mixed() const { return next_ >= end_; }

private:
    void mixPiano(const PianoNote& note, Track& track, std::size_t end) const;
    void mixBuzz(const Buzz& buzz, Track& track, std::size_t end);

    Voice voice_;
    std::size_t first_;
    std::size_t next_;
    std::size_t end_;
    // The buzz's phase at sample next_: each sample's comes from the one
    // before it.
    double phase_ = 0.0;
};

// Fades the last `seconds` of the track smoothly down to silence.
void FadeOut(Track& track, double seconds);

// Scales the track so that its loudest sample is `peak` (0 < peak <= 1).
void NormalisePeak(Track& track, double peak);

}  // namespace tavlo::sounds
