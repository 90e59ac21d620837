#include "recipes.h"

#include <array>

namespace tavlo::sounds {

namespace {

constexpr int sample_rate = 22050;

struct Note {
    double start_seconds;
    double frequency;
    double ring_seconds;
};

// A cheerful rising C major arpeggio, C5 E5 G5 C6; the top note rings on.
Track pianorol() {
    constexpr std::array<Note, 4> run{{
        {0.0, 523.25, 0.18},
        {0.2, 659.26, 0.18},
        {0.4, 783.99, 0.18},
        {0.6, 1046.50, 0.30},
    }};
    Track track(sample_rate, 1.0);
    for (const Note& note : run) {
        add_piano_note(track, note.start_seconds, note.frequency, note.ring_seconds);
    }
    fade_out(track, 0.05);
    normalise_peak(track, 0.7);
    return track;
}

// A short low buzz that sags a little in pitch, like a disappointed "uh-uh".
Track error_buzz() {
    constexpr double seconds = 0.5;
    Track track(sample_rate, seconds);
    add_buzz(track, 0.0, seconds, 140.0, 115.0);
    normalise_peak(track, 0.5);
    return track;
}

}  // namespace

std::optional<Track> sound_named(std::string_view name) {
    if (name == "pianorol") {
        return pianorol();
    }
    if (name == "error") {
        return error_buzz();
    }
    return std::nullopt;
}

}  // namespace tavlo::sounds
