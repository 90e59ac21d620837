// The floors for turning the screen into pixels: one plain copy of a
// frame's bytes, and of the window's at scale 2.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_statistics.h"
#include "frame_copy.h"

namespace tavlo::bench {
namespace {

void CopyFrameBytes(benchmark::State& state) {
    std::vector<uint32_t> source(kFramePixels, 0x00AA5500);
    std::vector<uint32_t> destination(kFramePixels);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), static_cast<size_t>(kFrameBytes));
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kFrameBytes);
}

BENCHMARK(CopyFrameBytes)->Unit(benchmark::kMicrosecond)->Apply(WithSpread);

void CopyWindowBytes(benchmark::State& state) {
    std::vector<uint32_t> source(kWindowPixels, 0x00AA5500);
    std::vector<uint32_t> destination(kWindowPixels);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), static_cast<size_t>(kWindowBytes));
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kWindowBytes);
}

BENCHMARK(CopyWindowBytes)->Unit(benchmark::kMicrosecond)->Apply(WithSpread);

}  // namespace
}  // namespace tavlo::bench
