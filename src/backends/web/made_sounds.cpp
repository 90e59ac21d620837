#include "made_sounds.h"

namespace tavlo {

namespace {

constexpr std::string_view kExtension = ".wav";

}  // namespace

std::size_t MadeSounds::indexOf(std::string_view soundFile) {
    if (!soundFile.ends_with(kExtension)) return kNone;
    const std::string_view name = soundFile.substr(0, soundFile.size() - kExtension.size());
    for (std::size_t i = 0; i < kNone; ++i) {
        if (sounds::kSoundNames[i] == name) return i;
    }
    return kNone;
}

bool MadeSounds::made(std::size_t index) const { return makers_[index] && makers_[index]->made(); }

void MadeSounds::makeMoreOf(std::size_t index, std::size_t samples) {
    if (!makers_[index]) makers_[index].emplace(*sounds::RecipeNamed(sounds::kSoundNames[index]));
    makers_[index]->makeMore(samples);
}

bool MadeSounds::has(std::string_view soundFile) const { return indexOf(soundFile) != kNone; }

bool MadeSounds::made(std::string_view soundFile) const {
    const std::size_t index = indexOf(soundFile);
    return index != kNone && made(index);
}

bool MadeSounds::allMade() const {
    for (std::size_t i = 0; i < kNone; ++i) {
        if (!made(i)) return false;
    }
    return true;
}

void MadeSounds::makeMore(std::size_t samples) {
    for (std::size_t i = 0; i < kNone; ++i) {
        if (!made(i)) return makeMoreOf(i, samples);
    }
}

void MadeSounds::makeMore(std::string_view soundFile, std::size_t samples) {
    const std::size_t index = indexOf(soundFile);
    if (index != kNone && !made(index)) makeMoreOf(index, samples);
}

std::span<const std::uint8_t> MadeSounds::wav(std::string_view soundFile) const {
    const std::size_t index = indexOf(soundFile);
    if (index == kNone || !made(index)) return {};
    return makers_[index]->wav();
}

}  // namespace tavlo
