// How the tests start programs: each with a HOME of its own, never the
// user's or the test run's, and as another user when asked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "process.h"
#include "temp_folder.h"
#include "test_files.h"

namespace tavlo::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kLimit = 20s;

// What the shell command prints, one line each: HOME, what HOME holds, and
// XDG_CONFIG_HOME ("unset" when it is).
std::vector<std::string> HomeSeen(ProcessSetup setup) {
    setup.arguments = {"sh", "-c", R"(echo "$HOME"; ls -A "$HOME" | wc -l; echo "${XDG_CONFIG_HOME-unset}")"};
    const CapturedRun run = RunCapturing(setup, kLimit);
    EXPECT_EQ(run.status, 0) << run.errors;
    return LinesOf(run.output);
}

// The test's own XDG_CONFIG_HOME set to the value for as long as this
// lives, then put back.
class ConfigFolderSet {
public:
    explicit ConfigFolderSet(const std::string& value) : had_(std::getenv("XDG_CONFIG_HOME") != nullptr) {
        if (had_) saved_ = std::getenv("XDG_CONFIG_HOME");
        ::setenv("XDG_CONFIG_HOME", value.c_str(), 1);
    }
    ~ConfigFolderSet() {
        if (had_) {
            ::setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
    }
    ConfigFolderSet(const ConfigFolderSet&) = delete;
    ConfigFolderSet& operator=(const ConfigFolderSet&) = delete;

private:
    bool had_;
    std::string saved_;
};

TEST(Process, AProgramGetsAnEmptyHomeOfItsOwnRemovedOnceItHasEnded) {
    // As ctest gives it to every test.
    const ConfigFolderSet runs(TAVLO_TEST_HOME "/config");
    for (const bool inherit : {true, false}) {
        SCOPED_TRACE(inherit ? "inheriting the environment" : "with only its own");
        ProcessSetup setup;
        setup.inheritEnvironment = inherit;
        const std::vector<std::string> seen = HomeSeen(setup);
        ASSERT_EQ(seen.size(), 3U);
        EXPECT_NE(seen[0], EnvironmentValue("HOME"));
        EXPECT_NE(seen[0].find("tavlo-test-"), std::string::npos) << seen[0];
        EXPECT_EQ(seen[1], "0") << "not empty";
        EXPECT_EQ(seen[2], "unset") << "the run's own config folder was passed on";
        EXPECT_FALSE(fs::exists(seen[0])) << "left behind";
    }
}

TEST(Process, AHomeOrAnXdgFolderTheTestGivesIsTheProgramsToo) {
    const TempFolder folder;
    ProcessSetup setup;
    setup.setEnvironment = {{"HOME", folder.path().string()}, {"XDG_CONFIG_HOME", (folder / "config").string()}};
    std::ofstream(folder / "file") << "";
    EXPECT_EQ(HomeSeen(setup), (std::vector<std::string>{folder.path().string(), "1", (folder / "config").string()}));

    // Set in the test's own environment, not the run's: passed on.
    const ConfigFolderSet own((folder / "own").string());
    EXPECT_EQ(HomeSeen(ProcessSetup{}).at(2), (folder / "own").string());
}

TEST(Process, RunsAsTheUserGivenWithItsFilesOpenedBeforeAndItsHomeItsOwn) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can run a program as another user";
    const TempFolder folder;  // the test's alone: only root can write here
    ProcessSetup setup;
    setup.arguments = {"sh", "-c", R"(id -u; id -g; touch "$HOME/written" && echo home)"};
    setup.user = "nobody";
    setup.output = folder / "output";
    EXPECT_EQ(RunToEnd(setup, kLimit), 0);
    EXPECT_EQ(LinesOf(ReadTextFile(folder / "output")), (std::vector<std::string>{"65534", "65534", "home"}));

    setup.user = "no-such-user-here";
    EXPECT_THROW(Process{setup}, std::runtime_error);
}

}  // namespace
}  // namespace tavlo::testing
