#include "sdl_audio.h"

#include "play_error.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace plany {

namespace {

std::string SdlError() { return SDL_GetError(); }

// The most an SDL audio device opens with (7.1).
constexpr int kMostChannels = 8;

}  // namespace

SdlAudio::SdlAudio() {
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        throw PlayError("no audio device (" + SdlError() + ")");
    }
}

SdlAudio::~SdlAudio() { SDL_Quit(); }

void FitChunksToFile(std::span<std::uint8_t> file) {
    constexpr std::size_t kHeaderBytes = 8;  // a chunk's tag and length
    const auto lengthAt = [&file](std::size_t at) {
        return static_cast<std::uint64_t>(file[at]) | static_cast<std::uint64_t>(file[at + 1]) << 8 |
               static_cast<std::uint64_t>(file[at + 2]) << 16 | static_cast<std::uint64_t>(file[at + 3]) << 24;
    };
    const auto setLengthAt = [&file](std::size_t at, std::uint64_t length) {
        for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(length >> (8 * i));
    };
    const auto startsWith = [&file](const char* tag) {
        return file.size() >= 4 && std::memcmp(file.data(), tag, 4) == 0;
    };
    // The chunks follow "RIFF", its length and "WAVE"; SDL also reads a
    // file that starts at "WAVE".
    std::size_t at = 0;
    if (startsWith("RIFF")) {
        at = 12;
    } else if (startsWith("WAVE")) {
        at = 4;
    } else {
        return;
    }
    // As SDL walks them: one after another, each padded to an even length.
    while (at + kHeaderBytes <= file.size()) {
        const std::uint64_t length = lengthAt(at + 4);
        const std::uint64_t left = file.size() - at - kHeaderBytes;
        if (length >= left) {
            setLengthAt(at + 4, std::min(length, left));
            return;
        }
        at += kHeaderBytes + static_cast<std::size_t>(length + (length & 1));
    }
}

WavSound::WavSound(std::vector<std::uint8_t> fileBytes) {
    if (fileBytes.empty()) {
        throw PlayError("empty file, not a WAV file");
    }
    if (fileBytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw PlayError("file too large");
    }
    FitChunksToFile(fileBytes);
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
    if (layout_.channels > kMostChannels) {
        throw PlayError("not a WAV file that can be played (" + std::to_string(layout_.channels) +
                        " channels; at most " + std::to_string(kMostChannels) + ")");
    }
    if (layout_.freq <= 0 || layout_.channels == 0 || SDL_AUDIO_BITSIZE(layout_.format) % 8 != 0 ||
        SDL_AUDIO_BITSIZE(layout_.format) == 0) {
        throw PlayError("not a WAV file that can be played (no sample rate, channels or sample size)");
    }
    if (milliseconds() > kLongestSoundMs) {
        throw PlayError("too long for a sound (" + std::to_string(milliseconds() / 1000) + " s; at most " +
                        std::to_string(kLongestSoundMs / 1000) + ")");
    }
}

std::uint64_t WavSound::frames() const {
    const std::uint64_t frameBytes = SDL_AUDIO_BITSIZE(layout_.format) / 8 * layout_.channels;
    return length_ / frameBytes;
}

std::uint64_t WavSound::milliseconds() const {
    const auto frequency = static_cast<std::uint64_t>(layout_.freq);
    return (frames() * 1000 + frequency - 1) / frequency;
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
