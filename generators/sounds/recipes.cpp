#include "recipes.h"

#include <array>

namespace tavlo::sounds {

namespace {

constexpr int kSampleRate = 22050;

struct Note {
    double startSeconds;
    double frequency;
    double ringSeconds;
};

// A cheerful rising C major arpeggio, C5 E5 G5 C6; the top note rings on.
Track Pianorol() {
    constexpr std::array<Note, 4> run{{
        {0.0, 523.25, 0.18},
        {0.2, 659.26, 0.18},
        {0.4, 783.99, 0.18},
        {0.6, 1046.50, 0.30},
    }};
    Track track(kSampleRate, 1.0);
    for (const Note& note : run) {
        AddPianoNote(track, note.startSeconds, note.frequency, note.ringSeconds);
    }
    FadeOut(track, 0.05);
    NormalisePeak(track, 0.7);
    return track;
}

// A short low buzz that sags a little in pitch, like a disappointed "uh-uh".
Track ErrorBuzz() {
    constexpr double seconds = 0.5;
    Track track(kSampleRate, seconds);
    AddBuzz(track, 0.0, seconds, 140.0, 115.0);
    NormalisePeak(track, 0.5);
    return track;
}

}  // namespace

std::optional<Track> SoundNamed(std::string_view name) {
    if (name == "pianorol") {
        return Pianorol();
    }
    if (name == "error") {
        return ErrorBuzz();
    }
    return std::nullopt;
}

}  // namespace tavlo::sounds
