#include "sound_maker.h"

#include <limits>
#include <utility>

#include "wav_bytes.h"

namespace tavlo::sounds {

SoundMaker::SoundMaker(Recipe recipe) : recipe_(std::move(recipe)), track_(recipe_.sampleRate, recipe_.seconds) {}

bool SoundMaker::makeMore(std::size_t samples) {
    if (made_) return true;
    if (voice_ < recipe_.voices.size()) {
        if (!mixer_) mixer_.emplace(recipe_.voices[voice_], track_);
        if (mixer_->mixMore(track_, samples)) {
            mixer_.reset();
            ++voice_;
        }
        return false;
    }
    finish();
    return true;
}

void SoundMaker::finish() {
    if (recipe_.fadeOutSeconds > 0.0) FadeOut(track_, recipe_.fadeOutSeconds);
    NormalisePeak(track_, recipe_.peak);
    wav_ = MonoPcm16Wav(track_.sampleRate, track_.samples);
    made_ = true;
    // The samples are in the bytes now.
    track_.samples = {};
}

std::vector<std::uint8_t> MakeSound(Recipe recipe) {
    SoundMaker maker(std::move(recipe));
    while (!maker.makeMore(std::numeric_limits<std::size_t>::max())) {}
    const auto wav = maker.wav();
    return {wav.begin(), wav.end()};
}

}  // namespace tavlo::sounds
