// make_sound NAME OUTPUT.wav: makes one of the game's sounds (see
// src/sounds/recipes.cpp) and writes it as a 16-bit mono WAV file. Run by
// the build.
#include <stdexcept>
#include <string>

#include "generator_main.h"
#include "recipes.h"
#include "sound_maker.h"

int main(int argc, char* argv[]) {
    return generators::RunGenerator("make_sound", "usage: make_sound NAME OUTPUT.wav\n", [&] {
        if (argc != 3) return false;
        auto recipe = tavlo::sounds::RecipeNamed(argv[1]);
        if (!recipe) throw std::runtime_error(std::string("no sound named ") + argv[1]);
        const auto wav = tavlo::sounds::MakeSound(std::move(*recipe));
        generators::WriteTextFile(argv[2], std::string(wav.begin(), wav.end()));
        return true;
    });
}
