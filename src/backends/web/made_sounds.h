#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "recipes.h"
#include "sound_maker.h"

namespace tavlo {

// The game's sounds as the page plays them: each made here from its recipe,
// into the same bytes as the WAV file the native build writes, in pieces
// short enough to leave the page free between them.
class MadeSounds {
public:
    // Whether a sound file (NAME.wav) is one of the game's.
    bool has(std::string_view soundFile) const;
    bool made(std::string_view soundFile) const;
    bool allMade() const;
    // Makes a piece of the first sound not yet made: up to `samples` samples
    // of one voice, or its finish.
    void makeMore(std::size_t samples);
    // Makes a piece of the one sound, as it is needed now.
    void makeMore(std::string_view soundFile, std::size_t samples);
    // The WAV file's bytes; empty until it is made.
    std::span<const std::uint8_t> wav(std::string_view soundFile) const;

private:
    static constexpr std::size_t kNone = sounds::kSoundNames.size();
    // The index in kSoundNames of a sound file's sound, or kNone.
    static std::size_t indexOf(std::string_view soundFile);
    bool made(std::size_t index) const;
    void makeMoreOf(std::size_t index, std::size_t samples);

    // Each sound's maker, from its first piece on.
    std::array<std::optional<sounds::SoundMaker>, kNone> makers_;
};

}  // namespace tavlo
