#include "playback.h"

#include <cstdint>

namespace plany {

namespace {

// Small device buffers keep the wait after the end of the sound short.
constexpr Uint16 device_buffer_frames = 1024;
constexpr Uint32 poll_interval_ms = 10;
// If the device stops consuming (say it was unplugged), give up this long
// after the sound should have ended rather than hang the game.
constexpr Uint64 stall_allowance_ms = 1000;

Uint64 milliseconds_for(std::uint64_t frames, int frequency) {
    return frames * 1000 / static_cast<std::uint64_t>(frequency) + 1;
}

std::uint64_t frame_count(const WavSound& sound) {
    const SDL_AudioSpec& layout = sound.layout();
    const std::uint64_t frame_bytes = SDL_AUDIO_BITSIZE(layout.format) / 8 * layout.channels;
    return sound.samples().size() / frame_bytes;
}

void wait_until_drained(const AudioDevice& device, Uint64 deadline) {
    while (device.queued_bytes() > 0 && SDL_GetTicks64() < deadline) {
        SDL_Delay(poll_interval_ms);
    }
}

}  // namespace

void play_to_end(const WavSound& sound) {
    SDL_AudioSpec wanted = sound.layout();
    wanted.samples = device_buffer_frames;
    AudioDevice device(wanted);
    device.queue(sound.samples());
    device.start();

    const Uint64 sound_ms = milliseconds_for(frame_count(sound), wanted.freq);
    wait_until_drained(device, SDL_GetTicks64() + sound_ms + stall_allowance_ms);

    // An empty queue only means the last samples went to the device's
    // buffer. SDL's backends keep up to two buffers in flight (the one being
    // mixed and the one the hardware is playing), so wait for both to play
    // out before closing the device cuts them off.
    const SDL_AudioSpec& obtained = device.obtained();
    SDL_Delay(static_cast<Uint32>(2 * milliseconds_for(obtained.samples, obtained.freq)));
}

}  // namespace plany
