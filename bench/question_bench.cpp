// One question's whole drawing as the game loop runs it: the screen
// cleared, the pictures drawn, the prompt written and the answer line read.
// The answer typed is the quit answer, which ends the question at once.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_machine.h"
#include "bench_statistics.h"
#include "flow/game_state.h"
#include "pictures/show_bgi.h"
#include "platform.h"
#include "questions/questions.h"

namespace tavlo::bench {
namespace {

constexpr uint16_t kSeed = 0x2a51;
// Where the game starts the coin row of the count-cents questions.
constexpr int16_t kCoinRowTop = 280;

void AskQuestion(benchmark::State& state, void (*question)(), const std::string& quitAnswer) {
    BenchMachine bench(quitAnswer);
    for (auto _ : state) {
        // The quit answer closed the graphics screen: open it again, and
        // draw the same pictures each time.
        state.PauseTiming();
        bench.machine.initgraph();
        bench.machine.srand(kSeed);
        picY = kCoinRowTop;
        questionNumber = 1;
        state.ResumeTiming();
        try {
            clearviewport();
            question();
        } catch (const ProgramExit&) {}
    }
}

BENCHMARK_CAPTURE(AskQuestion, CountCents, CountCents, std::string(" \r"))
    ->Unit(benchmark::kMicrosecond)
    ->Apply(WithSpread);
BENCHMARK_CAPTURE(AskQuestion, CountDollars, CountDollars, std::string(" \r"))
    ->Unit(benchmark::kMicrosecond)
    ->Apply(WithSpread);
BENCHMARK_CAPTURE(AskQuestion, CountDollarsAndCents, CountDollarsAndCents, std::string("0\r"))
    ->Unit(benchmark::kMicrosecond)
    ->Apply(WithSpread);

}  // namespace
}  // namespace tavlo::bench
