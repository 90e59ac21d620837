/*
 * Starts a child process with chosen files, folder and environment, waits for it with a time limit
 * and cleans up after it. The constructor gathers the spawn settings in small owning wrappers and
 * launches the child in a process group of its own. Polling through running() reaps the child once
 * and stores its status, which waitFor hands out. The destructor kills the whole group and reaps
 * the child if that has not happened yet, so a Subprocess must outlive the work its child is to
 * do.
 */
#include "subprocess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace tavlo::reliability {
namespace {

// NUL-terminated strings and the array of pointers to them that exec takes.
class StringArray {
public:
    explicit StringArray(std::vector<std::string> strings) : strings_(std::move(strings)) {
        // The pointers are taken from the member, after the move, and stay valid only while
        // strings_ is left unchanged.
        for (auto& s : strings_) pointers_.push_back(s.data());
        pointers_.push_back(nullptr);
    }
    char** get() { return pointers_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
};

std::vector<std::string> EnvironmentFor(const ProcessSpec& spec) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        const std::string name = variable.substr(0, variable.find('='));
        const bool unset = std::find(spec.unsetEnvironment.begin(), spec.unsetEnvironment.end(), name) !=
                           spec.unsetEnvironment.end();
        // An inherited variable that is also being set is dropped here, so its name does not
        // appear twice. A name both unset and set ends up set, because the new values are added
        // afterwards.
        if (!unset && spec.setEnvironment.count(name) == 0) environment.push_back(variable);
    }
    for (const auto& [name, value] : spec.setEnvironment) environment.push_back(name + "=" + value);
    return environment;
}

class FileActions {
public:
    FileActions() { posix_spawn_file_actions_init(&actions_); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;

    void open(int descriptor, const std::filesystem::path& path, int flags) {
        // A stream without a path is tied to /dev/null, so the child neither waits for the test's
        // input nor writes into its output.
        paths_.push_back(path.empty() ? "/dev/null" : path.string());
        posix_spawn_file_actions_addopen(&actions_, descriptor, paths_.back().c_str(), flags, 0644);
    }
    void changeFolder(const std::filesystem::path& folder) {
        paths_.push_back(folder.string());
        posix_spawn_file_actions_addchdir_np(&actions_, paths_.back().c_str());
    }
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
    std::vector<std::string> paths_;  // kept until the spawn has used them
};

class SpawnAttributes {
public:
    SpawnAttributes() {
        posix_spawnattr_init(&attributes_);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP);
        // Group 0 means a new group whose number is the child's own pid. The destructor's kill of
        // -pid_ depends on this.
        posix_spawnattr_setpgroup(&attributes_, 0);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    posix_spawnattr_t* get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

int StatusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    // A signal is reported as shells do it: SIGKILL, number 9, gives 137.
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return -1;
}

}  // namespace

Subprocess::Subprocess(const ProcessSpec& spec) {
    if (spec.arguments.empty()) throw std::invalid_argument("no program to run");
    FileActions actions;
    actions.open(STDIN_FILENO, spec.input, O_RDONLY);
    actions.open(STDOUT_FILENO, spec.output, O_WRONLY | O_CREAT | O_TRUNC);
    actions.open(STDERR_FILENO, spec.errors, O_WRONLY | O_CREAT | O_TRUNC);
    // File actions run in the order they were added, so relative stream paths are resolved in the
    // caller's folder, before the child changes to its own.
    if (!spec.folder.empty()) actions.changeFolder(spec.folder);
    SpawnAttributes attributes;
    StringArray arguments(spec.arguments);
    StringArray environment(EnvironmentFor(spec));
    const int error = posix_spawnp(&pid_, spec.arguments[0].c_str(), actions.get(), attributes.get(), arguments.get(),
                                   environment.get());
    // The spawn call returns its error number instead of setting errno. Throwing here also means
    // the destructor does not run, so no signal is sent for a child that never started.
    if (error != 0) throw std::runtime_error("cannot start " + spec.arguments[0] + ": " + std::strerror(error));
}

Subprocess::~Subprocess() {
    ::kill(-pid_, SIGKILL);
    // A stored status means the child is already reaped. Otherwise it must be waited for, or it
    // would remain as a zombie; the wait is repeated when a signal interrupts it.
    if (!status_) {
        int waitStatus = 0;
        while (waitpid(pid_, &waitStatus, 0) < 0 && errno == EINTR) {
        }
    }
}

std::optional<int> Subprocess::waitFor(std::chrono::milliseconds limit) {
    // The status is filled in by running() itself. If the limit passes first it is still empty,
    // and the child is left running.
    WaitUntil([this] { return !running(); }, limit);
    return status_;
}

bool Subprocess::running() {
    // A child can be reaped only once, so after that the stored status answers instead of another
    // waitpid.
    if (status_) return false;
    int waitStatus = 0;
    // With WNOHANG the call returns 0 at once while the child is still running.
    if (waitpid(pid_, &waitStatus, WNOHANG) != pid_) return true;
    status_ = StatusOf(waitStatus);
    return false;
}

// Reaches the child alone, unlike the destructor, which signals its whole group.
void Subprocess::sendSignal(int signal) const { ::kill(pid_, signal); }

std::optional<int> RunToEnd(const ProcessSpec& spec, std::chrono::milliseconds limit) {
    Subprocess process(spec);
    // On a timeout the empty result is returned and the local process object's destructor then
    // kills the group, so nothing in it outlives the call.
    return process.waitFor(limit);
}

bool ProcessExists(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    // The state follows the command name, which is in parentheses.
    const size_t end = line.rfind(')');
    // The last parenthesis is used because a command name may contain some itself: in "42 (a) b) S
    // 1" the state S is two characters after it. A zombie, state Z, counts as gone although its
    // entry is still there.
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] != 'Z';
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadTextFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace tavlo::reliability
