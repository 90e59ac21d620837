// Runs the benchmarks in the data folder, where the program finds its
// pictures by their bare names.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (chdir(TAVLO_DATA_DIR) != 0) {
        std::perror(TAVLO_DATA_DIR);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
