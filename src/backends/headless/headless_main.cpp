// tavlo-penka-headless [--keys FILE] [--time SECONDS] [--shots DIR] [--trace FILE]
#include <charconv>
#include <cstring>
#include <iostream>
#include <string_view>

#include "flow/program.h"
#include "guarded_main.h"
#include "headless_backend.h"
#include "run.h"

namespace {

constexpr int kUsageError = 2;

std::optional<tavlo::HeadlessOptions> ParseOptions(int argc, char** argv) {
    tavlo::HeadlessOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (i + 1 == argc) return std::nullopt;
        const std::string value = argv[++i];
        if (option == "--keys") {
            options.keysFile = value;
        } else if (option == "--shots") {
            options.shotsDir = value;
        } else if (option == "--trace") {
            options.traceFile = value;
        } else if (option == "--time") {
            int64_t seconds = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
            options.time = seconds;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    return tavlo::GuardedMain([argc, argv] {
        const auto options = ParseOptions(argc, argv);
        if (!options) {
            std::cerr << "usage: tavlo-penka-headless [--keys FILE] [--time SECONDS] [--shots DIR] [--trace FILE]\n";
            return kUsageError;
        }
        tavlo::HeadlessBackend backend(*options);
        if (const auto problem = backend.problem()) {
            std::cerr << "headless: " << *problem << '\n';
            return kUsageError;
        }
        return tavlo::RunProgram(backend, tavlo::ProgramEntry);
    });
}
