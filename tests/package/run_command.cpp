/*
 * Runs a command in a child process and collects its status and its two outputs. The argument and
 * environment arrays and the output files are made before the fork, so that the child has nothing
 * left to allocate and goes straight to its redirections and exec. The parent polls for the
 * child's end or the deadline, then reads the files. As these are not pipes, a child that writes
 * much does not block waiting for a reader.
 */
#include "run_command.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace tavlo::package_test {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// This process's environment with the command's changes.
std::vector<std::string> Environment(const std::vector<std::string>& changes) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) environment.emplace_back(*variable);
    for (const auto& change : changes) {
        // The name keeps its '=', so PATH=/bin takes out PATH= but not PATHEXT=. That change has 9
        // characters against the name's 5 and is added; a bare PATH= equals its name and only
        // removes.
        const std::string name = change.substr(0, change.find('=') + 1);
        std::erase_if(environment, [&](const std::string& entry) { return entry.starts_with(name); });
        if (change.size() > name.size()) environment.push_back(change);
    }
    return environment;
}

// The pointers lead into the strings' own buffers, so the strings must outlive the array
// unchanged. The closing null is where exec stops reading.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// A file for one of the command's outputs, removed when this goes.
class OutputFile {
public:
    explicit OutputFile(const char* role) {
        std::string pattern = (fs::temp_directory_path() / (std::string("tavlo-command-") + role + "-XXXXXX")).string();
        descriptor_ = mkstemp(pattern.data());
        if (descriptor_ < 0) throw std::runtime_error("cannot make a file for the command's output");
        // mkstemp has written the real name over the X's, so the path is taken after it.
        path_ = pattern;
    }
    ~OutputFile() {
        close(descriptor_);
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    int descriptor() const { return descriptor_; }
    std::string text() const { return ReadFile(path_); }

private:
    int descriptor_ = -1;
    fs::path path_;
};

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& arguments, const std::vector<std::string>& changes,
                         const fs::path& folder, std::chrono::seconds timeout) {
    if (arguments.empty()) throw std::runtime_error("no command");
    std::vector<std::string> argv = arguments;
    std::vector<std::string> environment = Environment(changes);
    auto argvPointers = Pointers(argv);
    auto environmentPointers = Pointers(environment);
    const OutputFile out("out");
    const OutputFile err("err");
    const std::string workingDir = folder.string();

    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("cannot start " + arguments[0]);
    if (pid == 0) {
        // Only calls that are safe between fork and exec. A group of its
        // own, so that a timeout stops what it started too.
        setpgid(0, 0);
        const int input = open("/dev/null", O_RDONLY);
        if (input < 0 || chdir(workingDir.c_str()) != 0) _exit(127);
        dup2(input, 0);
        dup2(out.descriptor(), 1);
        dup2(err.descriptor(), 2);
        // execvp takes no environment argument: it passes on environ, and looks the command up on
        // the PATH found there.
        environ = environmentPointers.data();
        execvp(argvPointers[0], argvPointers.data());
        // Reached when exec fails: the caller sees status 127, as from a shell, and no exception.
        _exit(127);
    }
    CommandResult result;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int waitStatus = 0;
    while (true) {
        const pid_t ended = waitpid(pid, &waitStatus, WNOHANG);
        if (ended == pid) {
            // A child ended by a signal counts as 128 plus its number: SIGKILL, 9, gives 137.
            result.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            // The negative number addresses the child's whole group. The wait after it reaps the
            // child, and status stays empty to mark the timeout.
            kill(-pid, SIGKILL);
            waitpid(pid, &waitStatus, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.out = out.text();
    result.err = err.text();
    return result;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A closing newline starts no further line: "a\n\nb\n" gives a, an empty line and b.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace tavlo::package_test
