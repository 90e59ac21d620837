// The game in a window. It reads its data files from the current folder.
#include <iostream>

#include "flow/program.h"
#include "guarded_main.h"
#include "run.h"
#include "sdl_backend.h"

namespace {
constexpr int kNoDisplay = 2;
}

int main(int /*argc*/, char** /*argv*/) {
    // The window and SDL are gone by the time an ending's line is written.
    return tavlo::GuardedMain([] {
        tavlo::SdlLibrary sdl;
        std::string error =
            sdl.ok() ? "" : std::string("no display (is DISPLAY or WAYLAND_DISPLAY set?): ") + SDL_GetError();
        auto backend = sdl.ok() ? tavlo::SdlBackend::Open(error) : nullptr;
        if (!backend) {
            std::cerr << "tavlo-penka: " << error << '\n';
            return kNoDisplay;
        }
        return tavlo::RunProgram(*backend, tavlo::ProgramEntry);
    });
}
