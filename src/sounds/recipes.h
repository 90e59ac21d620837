#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "synth.h"

namespace tavlo::sounds {

// How one of the game's sounds is made: its voices mixed into a track of
// the given length, then the end faded out (when fadeOutSeconds > 0) and
// the whole scaled to its peak.
struct Recipe {
    int sampleRate;
    double seconds;
    std::vector<Voice> voices;
    double fadeOutSeconds;
    double peak;
};

// The game's sounds, by the name of the file they are written to (without
// ".wav"): "pianorol" after a right answer, "error" after a wrong one.
inline constexpr std::array<std::string_view, 2> kSoundNames{"pianorol", "error"};

// The recipe of one of kSoundNames.
std::optional<Recipe> RecipeNamed(std::string_view name);

}  // namespace tavlo::sounds
