// SdlVideo::present: the title screen composed at the window's scale and
// shown, whole (PresentTitleFrame: its palette changes every frame, so every
// row is new) and after an answer's echo has changed 16 of its rows
// (PresentEchoFrame). Needs a display (tools/bench starts Xvfb).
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

// The rows an answer's echo changes: one text line.
constexpr int kEchoTop = 448;
constexpr int kEchoRows = 16;

void Present(benchmark::State& state, bool echo) {
    SdlLibrary sdl;
    std::string error = sdl.ok() ? "" : SDL_GetError();
    auto video = sdl.ok() ? SdlVideo::Open(error) : nullptr;
    if (!video) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    BenchMachine bench;
    TitleScreen();
    Screen& screen = bench.machine.screen();
    const View view{screen, std::nullopt};
    video->present(view);
    uint8_t color = 0;
    for (auto _ : state) {
        if (echo) {
            screen.fillRect(0, kEchoTop, kScreenWidth, kEchoRows, color++ & 0x0F);
        } else {
            screen.setPaletteEntry(0, color++ & 1);
        }
        video->present(view);
    }
    state.SetLabel(video->way());
    state.SetBytesProcessed(state.iterations() * kWindowBytes);
}

// Much of the work is done by the X server: wall-clock time is what counts.
void PresentTitleFrame(benchmark::State& state) { Present(state, false); }
void PresentEchoFrame(benchmark::State& state) { Present(state, true); }

BENCHMARK(PresentTitleFrame)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(WithSpread);
BENCHMARK(PresentEchoFrame)->Unit(benchmark::kMicrosecond)->UseRealTime()->Apply(WithSpread);

}  // namespace
}  // namespace tavlo::bench
