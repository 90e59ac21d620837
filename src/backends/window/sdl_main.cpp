// The game in a window. It reads its data files from the current folder.
#include <iostream>

#include "flow/program.h"
#include "run.h"
#include "sdl_backend.h"

namespace {
constexpr int kNoDisplay = 2;
}

int main(int /*argc*/, char** /*argv*/) {
    tavlo::SdlLibrary sdl;
    std::string error = sdl.ok() ? "" : tavlo::NoDisplayMessage();
    auto backend = sdl.ok() ? tavlo::SdlBackend::Open(error) : nullptr;
    if (!backend) {
        std::cerr << "tavlo-penka: " << error << '\n';
        return kNoDisplay;
    }
    return tavlo::RunProgram(*backend, tavlo::ProgramEntry);
}
