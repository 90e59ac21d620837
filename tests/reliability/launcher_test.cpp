// The installed launcher, started through the symbolic links a teacher
// would make to it: it must find its install and start the game there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "process.h"
#include "temp_folder.h"
#include "test_files.h"

namespace tavlo::reliability {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ProcessSetup;
using testing::ReadTextFile;
using testing::RunToEnd;
using testing::TempFolder;

constexpr int kNoDisplay = 2;

bool IsShellScript(const fs::path& path) {
    std::ifstream file(path);
    std::string line;
    return std::getline(file, line) && line.rfind("#!/bin/sh", 0) == 0;
}

// The launcher in an install of this build, wherever the install puts it.
std::optional<fs::path> InstalledLauncher(const fs::path& prefix) {
    for (const auto& entry : fs::recursive_directory_iterator(prefix)) {
        if (entry.is_regular_file() && entry.path().filename() == "tavlo-penka" && IsShellScript(entry.path())) {
            return entry.path();
        }
    }
    return std::nullopt;
}

class Launcher : public ::testing::Test {
protected:
    void SetUp() override {
        ProcessSetup install;
        install.arguments = {TAVLO_CMAKE, "--install", TAVLO_BUILD_DIR, "--prefix", (install_ / "prefix").string()};
        ASSERT_EQ(RunToEnd(install, 60s), 0);
        const auto launcher = InstalledLauncher(install_ / "prefix");
        ASSERT_TRUE(launcher);
        launcher_ = *launcher;
    }

    // Runs the command with a video driver that cannot work, so that the
    // game, once started, ends at once with its own line.
    std::string run(const fs::path& command) {
        ProcessSetup setup;
        setup.arguments = {command.string()};
        setup.folder = links_.path();
        setup.setEnvironment = {{"SDL_VIDEODRIVER", "bogus"}, {"PATH", "/usr/bin:/bin"}};
        setup.errors = links_ / "errors";
        EXPECT_EQ(RunToEnd(setup, 20s), kNoDisplay) << command;
        return ReadTextFile(links_ / "errors");
    }

    TempFolder install_;
    TempFolder links_;
    fs::path launcher_;
};

TEST_F(Launcher, StartsTheGameWhenRunThroughLinks) {
    fs::create_directories(links_ / "bin");
    fs::create_directories(links_ / "other");
    fs::create_symlink(launcher_, links_ / "bin/tavlo-penka");
    fs::create_symlink("../bin/tavlo-penka", links_ / "other/money");
    struct Way {
        const char* name;
        fs::path command;
    };
    const Way ways[] = {
        {"itself", launcher_},
        {"a link to it", links_ / "bin/tavlo-penka"},
        {"a relative link to the link", links_ / "other/money"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const std::string errors = run(way.command);
        // The game's own line: the launcher found its data folder and the
        // game, and started it.
        EXPECT_EQ(errors.rfind("tavlo-penka: no display: the video driver 'bogus'", 0), 0U) << errors;
    }
}

}  // namespace
}  // namespace tavlo::reliability
