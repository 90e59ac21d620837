#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavlo::window_driver {

struct ProcessOptions {
    std::vector<std::string> argv;         // argv[0] is the program's path
    std::vector<std::string> environment;  // "NAME=value", the whole environment
    std::filesystem::path workingDir = ".";
    std::filesystem::path outputFile = "/dev/null";  // standard output and error
    std::optional<int> descriptor3;                  // a descriptor the program gets as its descriptor 3
};

// A program started in a process group of its own. When this goes while the
// program still runs, the group (the program and what it started) is asked
// to stop with SIGTERM, then killed.
class Process {
public:
    // Throws std::runtime_error when the process cannot be made.
    explicit Process(const ProcessOptions& options);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // The exit code, 128 + the signal's number when a signal ended it, or
    // nothing when it is still running after the timeout. 127 means the
    // program could not be started.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    void signal(int signalNumber);

private:
    bool reap(int options);
    void stopGroup();

    pid_t pid_ = -1;
    std::optional<int> exitCode_;
};

// The environment variable's value, or an empty string.
std::string EnvironmentValue(const char* name);

}  // namespace tavlo::window_driver
