// ComposeFrame: the title screen's colour numbers through its palette into
// 0xRRGGBB pixels; ComposeRows: the same at scale 2 into a frame of the
// window's size, as the window is drawn.
#include <benchmark/benchmark.h>

#include "bench_machine.h"
#include "bench_statistics.h"
#include "flow/program.h"
#include "frame.h"
#include "frame_copy.h"

namespace tavlo::bench {
namespace {

void ComposeTitleFrame(benchmark::State& state) {
    BenchMachine bench;
    TitleScreen();
    const View view{bench.machine.screen(), std::nullopt};
    std::vector<uint32_t> rgb;
    for (auto _ : state) {
        ComposeFrame(view, rgb);
        benchmark::DoNotOptimize(rgb.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kFrameBytes);
}

BENCHMARK(ComposeTitleFrame)->Unit(benchmark::kMicrosecond)->Apply(WithSpread);

void ComposeTitleWindow(benchmark::State& state) {
    BenchMachine bench;
    TitleScreen();
    const View view{bench.machine.screen(), std::nullopt};
    std::vector<uint32_t> window(kWindowPixels);
    const size_t pitch = static_cast<size_t>(kScreenWidth) * kWindowScale;
    for (auto _ : state) {
        ComposeRows(view, PixelFormat::Xrgb, kWindowScale, 0, kScreenHeight, window.data(), pitch);
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kWindowBytes);
}

BENCHMARK(ComposeTitleWindow)->Unit(benchmark::kMicrosecond)->Apply(WithSpread);

}  // namespace
}  // namespace tavlo::bench
