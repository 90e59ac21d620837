// make_sound NAME OUTPUT.wav: synthesises one of the game's sounds (see
// recipes.cpp) and writes it as a 16-bit mono WAV file. Run by the build.
#include "recipes.h"
#include "wav_writer.h"

#include <exception>
#include <iostream>

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::cerr << "usage: make_sound NAME OUTPUT.wav\n";
        return 2;
    }
    const auto sound = tavlo::sounds::SoundNamed(argv[1]);
    if (!sound) {
        std::cerr << "make_sound: no sound named " << argv[1] << '\n';
        return 1;
    }
    try {
        tavlo::sounds::WriteMonoPcm16Wav(argv[2], sound->sampleRate, sound->samples);
    } catch (const std::exception& error) {
        std::cerr << "make_sound: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
