// The fuzzers' seed corpus and every input a fuzzer has found a fault with,
// run through the same checks in the ordinary build (and under the
// sanitizers in the sanitized one).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz_checks.h"

namespace tavlo::fuzz {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as no bytes, just like an empty one.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder that does not exist gives an empty list, so a check may have no findings yet.
// Subfolders are not searched, and the order is whatever the file system gives.
std::vector<fs::path> InputsOf(const fs::path& folder) {
    std::vector<fs::path> inputs;
    if (!fs::exists(folder)) return inputs;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
    return inputs;
}

// The name picks the folder under both the corpus and the findings, and ends the test's name, so
// it may hold only letters, digits and underscores. The check returns an empty Problem when the
// input passes.
struct Replay {
    const char* name;
    Problem (*check)(std::span<const uint8_t>);
};

void PrintTo(const Replay& replay, std::ostream* out) { *out << replay.name; }

class FuzzReplay : public ::testing::TestWithParam<Replay> {};

TEST_P(FuzzReplay, SeedsAndFindingsPassTheirCheck) {
    const auto seeds = InputsOf(fs::path(TAVLO_FUZZ_CORPUS_DIR) / GetParam().name);
    // Without this, a mistyped name or folder would leave the loop nothing to run and the test
    // would pass.
    ASSERT_FALSE(seeds.empty()) << "no seed corpus for " << GetParam().name;
    auto inputs = seeds;
    const auto findings = InputsOf(fs::path(TAVLO_FUZZ_FINDINGS_DIR) / GetParam().name);
    inputs.insert(inputs.end(), findings.begin(), findings.end());
    for (const auto& input : inputs) {
        const auto bytes = ReadBytes(input);
        const Problem problem = GetParam().check(bytes);
        EXPECT_FALSE(problem) << input << ": " << problem.value_or("");
    }
}

// The first entry runs as Checks/FuzzReplay.SeedsAndFindingsPassTheirCheck/picture. A new entry
// needs at least one seed in its folder.
const Replay kReplays[] = {
    {"picture", CheckPictureInput}, {"answer_line", CheckAnswerLineInput}, {"answer_number", CheckAnswerNumberInput},
    {"png", CheckPngInput},
#if TAVLO_FUZZ_WAV
    {"wav", CheckWavInput},
#endif
};

INSTANTIATE_TEST_SUITE_P(Checks, FuzzReplay, ::testing::ValuesIn(kReplays),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavlo::fuzz
