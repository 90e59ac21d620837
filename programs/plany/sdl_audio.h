#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace plany {

// SDL with only its audio subsystem, for as long as this object lives.
class SdlAudio {
public:
    SdlAudio();  // throws PlayError when no audio driver can be started
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
};

// A WAV file decoded by SDL_LoadWAV into samples in the sample layout of `layout()`.
class WavSound {
public:
    // Throws PlayError when the bytes are not a WAV file that SDL can decode.
    explicit WavSound(std::span<const std::uint8_t> fileBytes);

    const SDL_AudioSpec& layout() const { return layout_; }
    std::span<const std::uint8_t> samples() const { return {buffer_.get(), length_}; }

private:
    struct FreeWav {
        void operator()(Uint8* buffer) const { SDL_FreeWAV(buffer); }
    };
    SDL_AudioSpec layout_{};
    std::unique_ptr<Uint8, FreeWav> buffer_;
    std::uint32_t length_ = 0;
};

// An opened output device fed through SDL's audio queue. It opens paused.
class AudioDevice {
public:
    // Opens the default output device for exactly `wanted` (SDL converts if
    // the hardware differs). Throws PlayError when there is no device.
    explicit AudioDevice(const SDL_AudioSpec& wanted);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    const SDL_AudioSpec& obtained() const { return obtained_; }
    void queue(std::span<const std::uint8_t> samples);
    void start();
    std::uint32_t queuedBytes() const;

private:
    SDL_AudioDeviceID id_ = 0;
    SDL_AudioSpec obtained_{};
};

}  // namespace plany
