// The headless runner under a limit on its address space (ulimit -v), from
// one too small to load it at all to one that lets a short game finish:
// whatever the limit, it ends by its own choice, never by a signal. (Not
// built with the sanitizers, whose run time reserves far more address
// space than any of these limits.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kQuit = 1;
constexpr int kOutOfMemory = 12;
// The dynamic loader's own status when it cannot map a library: the
// program has not started.
constexpr int kNotLoaded = 127;

struct Ending {
    int waitStatus;
    std::string errors;
};

Ending RunLimited(rlim_t bytes, const fs::path& keys, const fs::path& errors) {
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit limit{bytes, bytes};
        const int errorsFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int nothing = open("/dev/null", O_RDWR);
        if (setrlimit(RLIMIT_AS, &limit) != 0 || chdir(TAVLO_TEST_DATA_DIR) != 0 || errorsFile < 0 || nothing < 0) {
            _exit(99);
        }
        dup2(nothing, STDIN_FILENO);
        dup2(nothing, STDOUT_FILENO);
        dup2(errorsFile, STDERR_FILENO);
        execl(TAVLO_HEADLESS, TAVLO_HEADLESS, "--keys", keys.c_str(), "--time", "5", "--trace", "/dev/null",
              static_cast<char*>(nullptr));
        _exit(98);
    }
    int waitStatus = 0;
    waitpid(pid, &waitStatus, 0);
    std::ifstream in(errors);
    return {waitStatus, {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
}

TEST(MemoryLimit, TheHeadlessRunnerEndsWithStatus12OrItsOwnEndingAtAnyLimit) {
    const fs::path folder = fs::temp_directory_path() / ("memory-limit-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path keys = folder / "keys";
    // The title, a count-cents question answered wrong, a key to go on,
    // and the quit answer.
    std::ofstream(keys) << "x1\r  \r";
    int outOfMemory = 0;
    int finished = 0;
    for (rlim_t kilobytes = 3000; kilobytes <= 12000; kilobytes += 50) {
        const Ending ending = RunLimited(kilobytes * 1024, keys, folder / "errors");
        ASSERT_TRUE(WIFEXITED(ending.waitStatus))
            << kilobytes << " kB: ended by signal " << WTERMSIG(ending.waitStatus) << ": " << ending.errors;
        const int status = WEXITSTATUS(ending.waitStatus);
        if (status == kOutOfMemory) {
            ++outOfMemory;
            EXPECT_EQ(ending.errors, "tavlo-penka: out of memory\n") << kilobytes << " kB";
        } else if (status == kQuit) {
            ++finished;
        } else {
            EXPECT_EQ(status, kNotLoaded) << kilobytes << " kB: " << ending.errors;
        }
    }
    // The limits reach from too little memory to enough.
    EXPECT_GT(outOfMemory, 0);
    EXPECT_GT(finished, 0);
    fs::remove_all(folder);
}

}  // namespace
