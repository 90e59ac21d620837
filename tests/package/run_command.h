#pragma once
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavlo::package_test {

// How a command ended and what it wrote.
struct CommandResult {
    std::optional<int> status;  // nothing when it was killed at the timeout
    std::string out;
    std::string err;
};

// Runs the command (argv[0] looked up on the PATH) to its end with no
// standard input, its outputs kept apart, killing it after the timeout.
// The environment is this process's with `environment` set on top, as
// NAME=value; NAME= with no value removes NAME. Throws std::runtime_error
// when it cannot be started.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
                         const std::filesystem::path& workingDir = ".",
                         std::chrono::seconds timeout = std::chrono::seconds(60));

// The lines of a text.
std::vector<std::string> Lines(const std::string& text);

}  // namespace tavlo::package_test
