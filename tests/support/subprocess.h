#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tavlo::reliability {

// How to start a program.
struct ProcessSetup {
    std::vector<std::string> arguments;  // the first is the program, found on PATH when it has no slash
    std::filesystem::path folder;        // where it runs; here when empty
    std::map<std::string, std::string> setEnvironment;
    std::vector<std::string> unsetEnvironment;
    std::filesystem::path input;   // standard input; /dev/null when empty
    std::filesystem::path output;  // standard output; /dev/null when empty
    std::filesystem::path errors;  // standard error; /dev/null when empty
};

// A program started in a process group of its own. Whatever is still
// running of the group when this goes is killed, and the program is killed
// should the test be, so that no test leaves a game or a server behind.
class Subprocess {
public:
    explicit Subprocess(const ProcessSetup& setup);
    ~Subprocess();
    Subprocess(const Subprocess&) = delete;
    Subprocess& operator=(const Subprocess&) = delete;

    pid_t pid() const { return pid_; }
    // Its exit code, or 128 + the number of the signal that ended it;
    // nothing when it is still running after `limit`.
    std::optional<int> waitFor(std::chrono::milliseconds limit);
    bool running();
    void sendSignal(int signal) const;

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Runs the program to its end, for at most `limit`: its exit status, or
// nothing when it had to be killed.
std::optional<int> RunToEnd(const ProcessSetup& setup, std::chrono::milliseconds limit);

// Waits, for at most `limit`, until `ready` holds; whether it did.
template <typename Condition>
bool WaitUntil(Condition ready, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (ready()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Whether a process of that number exists (and is not a zombie).
bool ProcessExists(pid_t pid);

std::string ReadTextFile(const std::filesystem::path& path);

}  // namespace tavlo::reliability
