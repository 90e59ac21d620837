// The headless runner under a limit on its address space (ulimit -v), from
// one too small to load it at all to one that lets a short game finish:
// whatever the limit, it ends by its own choice, never by a signal. (Not
// built with the sanitizers, whose run time reserves far more address
// space than any of these limits.)
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "process.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using tavlo::testing::CapturedRun;
using tavlo::testing::ProcessSetup;
using tavlo::testing::RunCapturing;
using tavlo::testing::TempFolder;

constexpr int kQuit = 1;
constexpr int kOutOfMemory = 12;
// The dynamic loader's own status when it cannot map a library: the
// program has not started.
constexpr int kNotLoaded = 127;
// The shared runner's status for a program a signal ended: 128 + the signal.
constexpr int kEndedBySignal = 128;

// A wrong count-cents answer and the quit answer, run under the limit.
CapturedRun RunLimited(unsigned long bytes, const fs::path& keys) {
    ProcessSetup setup;
    setup.arguments = {TAVLO_HEADLESS, "--keys", keys.string(), "--time", "5", "--trace", "/dev/null"};
    setup.folder = TAVLO_TEST_DATA_DIR;
    setup.addressSpaceLimit = bytes;
    return RunCapturing(setup, std::chrono::seconds(60));
}

TEST(MemoryLimit, TheHeadlessRunnerEndsWithStatus12OrItsOwnEndingAtAnyLimit) {
    const TempFolder folder;
    const fs::path keys = folder.path() / "keys";
    // The title, a count-cents question answered wrong, a key to go on,
    // and the quit answer.
    std::ofstream(keys) << "x1\r  \r";
    int outOfMemory = 0;
    int finished = 0;
    for (unsigned long kilobytes = 3000; kilobytes <= 12000; kilobytes += 50) {
        const CapturedRun ending = RunLimited(kilobytes * 1024, keys);
        ASSERT_TRUE(ending.status.has_value()) << kilobytes << " kB: did not end";
        const int status = *ending.status;
        ASSERT_LT(status, kEndedBySignal)
            << kilobytes << " kB: ended by signal " << status - kEndedBySignal << ": " << ending.errors;
        if (status == kOutOfMemory) {
            ++outOfMemory;
            EXPECT_EQ(ending.errors, "tavlo-penka: out of memory\n") << kilobytes << " kB";
        } else if (status == kQuit) {
            ++finished;
        } else {
            EXPECT_EQ(status, kNotLoaded) << kilobytes << " kB: " << ending.errors;
        }
    }
    // The limits reach from too little memory to enough.
    EXPECT_GT(outOfMemory, 0);
    EXPECT_GT(finished, 0);
}

}  // namespace
