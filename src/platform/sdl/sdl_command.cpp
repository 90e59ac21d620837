#include "sdl_command.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>

extern char** environ;

namespace tavlo {

ChildProcess::ChildProcess(const std::string& command, uint32_t endedEventType) {
    const char* shellArguments[] = {"sh", "-c", command.c_str(), nullptr};
    if (posix_spawn(&pid_, "/bin/sh", nullptr, nullptr, const_cast<char**>(shellArguments), environ) != 0) {
        pid_ = -1;
        return;
    }
    waiter_ = std::thread([this, endedEventType] { waitForEnd(endedEventType); });
}

ChildProcess::~ChildProcess() {
    if (!waiter_.joinable()) return;
    if (!ended_) kill(pid_, SIGTERM);
    waiter_.join();
}

void ChildProcess::waitForEnd(uint32_t endedEventType) {
    int waitStatus = 0;
    while (waitpid(pid_, &waitStatus, 0) < 0 && errno == EINTR) {
    }
    status_ = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    ended_ = true;
    SDL_Event event{};
    event.type = endedEventType;
    SDL_PushEvent(&event);
}

}  // namespace tavlo
