#include "sdl_audio.h"

#include "play_error.h"

#include <limits>
#include <string>

namespace plany {

namespace {

std::string SdlError() { return SDL_GetError(); }

}  // namespace

SdlAudio::SdlAudio() {
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        throw PlayError("no audio device (" + SdlError() + ")");
    }
}

SdlAudio::~SdlAudio() { SDL_Quit(); }

WavSound::WavSound(std::span<const std::uint8_t> fileBytes) {
    if (fileBytes.empty()) {
        throw PlayError("empty file, not a WAV file");
    }
    if (fileBytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw PlayError("file too large");
    }
    SDL_RWops* stream = SDL_RWFromConstMem(fileBytes.data(), static_cast<int>(fileBytes.size()));
    if (stream == nullptr) {
        throw PlayError("cannot read (" + SdlError() + ")");
    }
    Uint8* buffer = nullptr;
    // freesrc = 1: SDL closes the stream whether or not loading succeeds.
    if (SDL_LoadWAV_RW(stream, 1, &layout_, &buffer, &length_) == nullptr) {
        throw PlayError("not a WAV file that can be played (" + SdlError() + ")");
    }
    buffer_.reset(buffer);
}

AudioDevice::AudioDevice(const SDL_AudioSpec& wanted) {
    id_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained_, 0);
    if (id_ == 0) {
        throw PlayError("no audio device (" + SdlError() + ")");
    }
}

AudioDevice::~AudioDevice() { SDL_CloseAudioDevice(id_); }

void AudioDevice::queue(std::span<const std::uint8_t> samples) {
    if (SDL_QueueAudio(id_, samples.data(), static_cast<Uint32>(samples.size())) != 0) {
        throw PlayError("cannot queue the sound (" + SdlError() + ")");
    }
}

void AudioDevice::start() { SDL_PauseAudioDevice(id_, 0); }

std::uint32_t AudioDevice::queuedBytes() const { return SDL_GetQueuedAudioSize(id_); }

}  // namespace plany
