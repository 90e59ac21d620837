#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace tavlo::bench {

// Adds the fastest and the slowest repetition to the mean, median and
// standard deviation that --benchmark_repetitions reports.
inline void WithSpread(benchmark::internal::Benchmark* benchmark) {
    benchmark->ComputeStatistics(
        "min", +[](const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); });
    benchmark->ComputeStatistics(
        "max", +[](const std::vector<double>& times) { return *std::max_element(times.begin(), times.end()); });
}

}  // namespace tavlo::bench
