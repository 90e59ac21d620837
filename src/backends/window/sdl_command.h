#pragma once
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tavlo {

// The environment commands run in: this process's as it is now, with PATH
// set to the one folder given, when one is.
class CommandEnvironment {
public:
    explicit CommandEnvironment(const std::optional<std::string>& path);
    CommandEnvironment(const CommandEnvironment&) = delete;
    CommandEnvironment& operator=(const CommandEnvironment&) = delete;
    char* const* get() const { return pointers_.data(); }

private:
    std::vector<std::string> variables_;
    std::vector<char*> pointers_;
};

// A command line run by the shell. A thread waits for it to end and then
// pushes an SDL event of the given type, so that the event loop can go on
// blocking in SDL_WaitEvent meanwhile. A command still running when this
// goes is stopped.
class ChildProcess {
public:
    ChildProcess(const std::string& command, uint32_t endedEventType, const CommandEnvironment& environment);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // The exit status once the ended event has arrived.
    int status() const { return status_; }

private:
    void waitForEnd(uint32_t endedEventType);

    pid_t pid_ = -1;
    std::atomic<int> status_ = -1;
    std::atomic<bool> ended_ = false;
    std::thread waiter_;
};

}  // namespace tavlo
