#pragma once

#include "sdl_audio.h"

namespace plany {

// Plays the whole sound on the default output device and returns once its
// last sample has been heard. Throws PlayError when there is no device.
void PlayToEnd(const WavSound& sound);

}  // namespace plany
