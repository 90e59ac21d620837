#include "sdl_command.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <new>
#include <string_view>
#include <system_error>

extern char** environ;

namespace tavlo {

namespace {

// Spawn attributes that put the child in a process group of its own, so
// that the command and everything the shell starts for it can be stopped
// together.
class OwnProcessGroup {
public:
    OwnProcessGroup() {
        posix_spawnattr_init(&attributes_);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes_, 0);
    }
    ~OwnProcessGroup() { posix_spawnattr_destroy(&attributes_); }
    OwnProcessGroup(const OwnProcessGroup&) = delete;
    OwnProcessGroup& operator=(const OwnProcessGroup&) = delete;
    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

}  // namespace

CommandEnvironment::CommandEnvironment(const std::optional<std::string>& path) {
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (path && std::string_view(*variable).starts_with("PATH=")) continue;
        variables_.emplace_back(*variable);
    }
    if (path) variables_.push_back("PATH=" + *path);
    for (std::string& variable : variables_) pointers_.push_back(variable.data());
    pointers_.push_back(nullptr);
}

ChildProcess::ChildProcess(const std::string& command, uint32_t endedEventType, const CommandEnvironment& environment) {
    const char* shellArguments[] = {"sh", "-c", command.c_str(), nullptr};
    const OwnProcessGroup group;
    if (posix_spawn(&pid_, "/bin/sh", nullptr, group.get(), const_cast<char**>(shellArguments),
                    const_cast<char**>(environment.get())) != 0) {
        pid_ = -1;
        return;
    }
    try {
        waiter_ = std::thread([this, endedEventType] { waitForEnd(endedEventType); });
    } catch (const std::system_error& error) {
        // The command is stopped before this goes, as the destructor would.
        kill(-pid_, SIGTERM);
        int waitStatus = 0;
        while (waitpid(pid_, &waitStatus, 0) < 0 && errno == EINTR) {}
        // Under a memory limit the thread gets no memory for its stack, and
        // the program then ends as it does when any allocation fails.
        if (error.code() == std::errc::resource_unavailable_try_again) throw std::bad_alloc();
        throw;
    }
}

ChildProcess::~ChildProcess() {
    if (!waiter_.joinable()) return;
    if (!ended_) kill(-pid_, SIGTERM);
    waiter_.join();
}

void ChildProcess::waitForEnd(uint32_t endedEventType) {
    int waitStatus = 0;
    while (waitpid(pid_, &waitStatus, 0) < 0 && errno == EINTR) {}
    status_ = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    ended_ = true;
    SDL_Event event{};
    event.type = endedEventType;
    SDL_PushEvent(&event);
}

}  // namespace tavlo
