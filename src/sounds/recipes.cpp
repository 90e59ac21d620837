#include "recipes.h"

namespace tavlo::sounds {

namespace {

constexpr int kSampleRate = 22050;

// A cheerful rising C major arpeggio, C5 E5 G5 C6; the top note rings on.
Recipe Pianorol() {
    return {.sampleRate = kSampleRate,
            .seconds = 1.0,
            .voices = {PianoNote{0.0, 523.25, 0.18}, PianoNote{0.2, 659.26, 0.18}, PianoNote{0.4, 783.99, 0.18},
                       PianoNote{0.6, 1046.50, 0.30}},
            .fadeOutSeconds = 0.05,
            .peak = 0.7};
}

// A short low buzz that sags a little in pitch, like a disappointed "uh-uh".
Recipe ErrorBuzz() {
    constexpr double seconds = 0.5;
    return {.sampleRate = kSampleRate,
            .seconds = seconds,
            .voices = {Buzz{0.0, seconds, 140.0, 115.0}},
            .fadeOutSeconds = 0.0,
            .peak = 0.5};
}

}  // namespace

std::optional<Recipe> RecipeNamed(std::string_view name) {
    if (name == "pianorol") {
        return Pianorol();
    }
    if (name == "error") {
        return ErrorBuzz();
    }
    return std::nullopt;
}

}  // namespace tavlo::sounds
