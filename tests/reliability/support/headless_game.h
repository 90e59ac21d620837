#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "headless_run.h"

namespace tavlo::reliability {

using testing::HeadlessRun;

// A run of the headless runner: its keys, and where it runs.
struct HeadlessGame {
    explicit HeadlessGame(std::string keyScript) : keys(std::move(keyScript)) {}
    HeadlessGame& inFolder(std::filesystem::path folder) {
        dataFolder = std::move(folder);
        return *this;
    }
    HeadlessGame& withShotsIn(std::filesystem::path folder) {
        shotsFolder = std::move(folder);
        return *this;
    }

    std::string keys;
    std::filesystem::path dataFolder = TAVLO_TEST_DATA_DIR;
    int64_t time = 20261222;
    std::filesystem::path shotsFolder;  // no shots when empty
};

// Runs tavlo-penka-headless on the keys in the data folder, with its trace,
// and waits at most half a minute for it: a run that takes longer fails
// the test and is reported with status -1.
HeadlessRun Play(const HeadlessGame& game);

// Runs it with the given command line, in the normal data folder, without
// keys or trace of its own.
HeadlessRun RunWithArguments(const std::vector<std::string>& arguments);

}  // namespace tavlo::reliability
