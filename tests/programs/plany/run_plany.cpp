#include "run_plany.h"

#include "test_files.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace plany_test {

namespace {

// The strings of a NULL-terminated array such as argv or envp, kept alive
// for as long as the array is used.
class CStringArray {
public:
    void add(std::string text) { strings_.push_back(std::move(text)); }
    char** get() {
        pointers_.clear();
        for (std::string& text : strings_) {
            pointers_.push_back(text.data());
        }
        pointers_.push_back(nullptr);
        return pointers_.data();
    }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
};

class SpawnFileActions {
public:
    SpawnFileActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnFileActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;

    void send_to_file(int descriptor, const std::string& path) {
        posix_spawn_file_actions_addopen(&actions_, descriptor, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    void change_folder(const std::string& path) { posix_spawn_file_actions_addchdir_np(&actions_, path.c_str()); }
    const posix_spawn_file_actions_t* get() const { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

CStringArray merged_environment(const std::map<std::string, std::string>& overrides) {
    CStringArray merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (!overrides.contains(name)) {
            merged.add(text);
        }
    }
    for (const auto& [name, value] : overrides) {
        merged.add(name + "=" + value);
    }
    return merged;
}

}  // namespace

PlanyRun run_plany(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
                   const std::filesystem::path& working_folder) {
    const ScratchFolder scratch;
    const std::string stderr_path = scratch / "stderr.txt";

    CStringArray argv;
    argv.add(PLANY_BINARY);
    for (const std::string& argument : arguments) {
        argv.add(argument);
    }
    CStringArray envp = merged_environment(environment);
    SpawnFileActions actions;
    actions.send_to_file(STDERR_FILENO, stderr_path);
    if (!working_folder.empty()) {
        actions.change_folder(working_folder);
    }

    pid_t child = 0;
    if (posix_spawn(&child, PLANY_BINARY, actions.get(), nullptr, argv.get(), envp.get()) != 0) {
        throw std::runtime_error("cannot start " PLANY_BINARY);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        throw std::runtime_error("lost track of plany");
    }
    const std::vector<std::uint8_t> error_bytes = read_bytes(stderr_path);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(error_bytes.begin(), error_bytes.end())};
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace plany_test
