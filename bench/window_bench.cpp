// SdlVideo::present: the title screen composed, uploaded to the window's
// texture, scaled and shown. Needs a display (tools/bench starts Xvfb).
#include <benchmark/benchmark.h>

#include <string>

#include "bench_machine.h"
#include "bench_statistics.h"
#include "flow/program.h"
#include "frame_copy.h"
#include "sdl_backend.h"
#include "sdl_video.h"

namespace tavlo::bench {
namespace {

void PresentTitleFrame(benchmark::State& state) {
    SdlLibrary sdl;
    std::string error = sdl.ok() ? "" : SDL_GetError();
    auto video = sdl.ok() ? SdlVideo::Open(error) : nullptr;
    if (!video) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    BenchMachine bench;
    TitleScreen();
    const View view{bench.machine.screen(), std::nullopt};
    for (auto _ : state) video->present(view);
    // The process's one window has SDL's first window number.
    SDL_RendererInfo info{};
    SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetWindowFromID(1));
    state.SetLabel(std::string("renderer ") +
                   (renderer && SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "?"));
    state.SetBytesProcessed(state.iterations() * kFrameBytes);
}

// Much of the work is done by the GL driver's threads and the X server:
// wall-clock time is what counts.
BENCHMARK(PresentTitleFrame)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(WithSpread);

}  // namespace
}  // namespace tavlo::bench
