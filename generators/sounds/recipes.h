#pragma once

#include "synth.h"

#include <optional>
#include <string_view>

namespace tavlo::sounds {

// The game's sounds, by the name of the file they are written to (without
// ".wav"): "pianorol" after a right answer, "error" after a wrong one.
std::optional<Track> SoundNamed(std::string_view name);

}  // namespace tavlo::sounds
