// libFuzzer's entry for one check, named by TAVLO_FUZZ_CHECK when built.
#include <cstdio>
#include <cstdlib>

#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (const auto problem = tavlo::fuzz::TAVLO_FUZZ_CHECK({data, size})) {
        std::fprintf(stderr, "finding: %s\n", problem->c_str());
        std::abort();
    }
    return 0;
}
