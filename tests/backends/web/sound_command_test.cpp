#include "sound_command.h"

#include <gtest/gtest.h>

#include <string>

namespace tavlo {
namespace {

struct CommandCase {
    std::string command;
    std::string soundFile;  // empty: the page refuses the command
};

TEST(SoundCommand, OnlyThePlayerWithAPlainSoundFileIsRun) {
    const CommandCase cases[] = {
        {"plany pianorol.wav", "pianorol.wav"},
        {"plany error.wav", "error.wav"},
        {"plany my-sound_2.wav", "my-sound_2.wav"},
        {"plany", ""},
        {"plany ", ""},
        {"plany .wav", ""},
        {"plany .hidden.wav", ""},
        {"plany ../error.wav", ""},
        {"plany /data/error.wav", ""},
        {"plany error.wav; alert(1)", ""},
        {"plany error.wav ", ""},
        {"plany  error.wav", ""},
        {"plany error.mp3", ""},
        {"aplay error.wav", ""},
        {"PLANY error.wav", ""},
        {"", ""},
    };
    for (const auto& [command, soundFile] : cases) EXPECT_EQ(SoundFileOf(command), soundFile) << command;
}

}  // namespace
}  // namespace tavlo
