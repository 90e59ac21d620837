#include "process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace tavlo::window_driver {
namespace {

using namespace std::chrono_literals;

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// In the new process: only calls that are safe between fork and exec.
[[noreturn]] void StartProgram(const char* workingDir, const char* outputFile, int descriptor3, char** argv,
                               char** environment) {
    setpgid(0, 0);
    const int output = open(outputFile, O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int input = open("/dev/null", O_RDONLY);
    if (output < 0 || input < 0 || chdir(workingDir) != 0) _exit(127);
    dup2(input, 0);
    dup2(output, 1);
    dup2(output, 2);
    if (descriptor3 >= 0) dup2(descriptor3, 3);
    execve(argv[0], argv, environment);
    _exit(127);
}

}  // namespace

Process::Process(const ProcessOptions& options) {
    std::vector<std::string> arguments = options.argv;
    std::vector<std::string> environment = options.environment;
    const std::string workingDir = options.workingDir.string();
    const std::string outputFile = options.outputFile.string();
    auto argv = Pointers(arguments);
    auto envp = Pointers(environment);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("cannot start " + options.argv.at(0));
    if (pid_ == 0) {
        StartProgram(workingDir.c_str(), outputFile.c_str(), options.descriptor3.value_or(-1), argv.data(),
                     envp.data());
    }
    // Set here too, so that the group exists before either side goes on.
    setpgid(pid_, pid_);
}

Process::~Process() {
    if (!reap(WNOHANG)) stopGroup();
}

// The group is signalled only while its leader is not yet reaped, so that
// its number cannot have passed to another process.
void Process::stopGroup() {
    kill(-pid_, SIGTERM);
    if (waitForExit(3s)) return;
    kill(-pid_, SIGKILL);
    reap(0);
}

bool Process::reap(int options) {
    if (exitCode_) return true;
    int status = 0;
    const pid_t ended = waitpid(pid_, &status, options);
    if (ended != pid_) return false;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

bool Process::running() { return !reap(WNOHANG); }

std::optional<int> Process::waitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!reap(WNOHANG)) {
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(5ms);
    }
    return exitCode_;
}

void Process::signal(int signalNumber) {
    if (!exitCode_) kill(pid_, signalNumber);
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace tavlo::window_driver
