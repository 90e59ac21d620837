#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "recipes.h"
#include "synth.h"

namespace tavlo::sounds {

// Makes one sound from its recipe, a piece at a time or all at once, into
// the bytes of its WAV file: its voices one after the other, then the fade
// and the scaling once all are mixed in. The bytes are the same whatever
// the pieces.
class SoundMaker {
public:
    explicit SoundMaker(Recipe recipe);

    // Mixes up to `samples` more samples of the next voice, or finishes the
    // sound once every voice is in; true once the sound is made.
    bool makeMore(std::size_t samples);
    bool made() const { return made_; }
    // The WAV file's bytes; empty until the sound is made.
    std::span<const std::uint8_t> wav() const { return wav_; }

private:
    void finish();

    Recipe recipe_;
    Track track_;
    std::size_t voice_ = 0;
    // The voice being mixed in, from its first piece to its last.
    std::optional<VoiceMixer> mixer_;
    bool made_ = false;
    std::vector<std::uint8_t> wav_;
};

// The WAV file's bytes of a recipe, made at once.
std::vector<std::uint8_t> MakeSound(Recipe recipe);

}  // namespace tavlo::sounds
