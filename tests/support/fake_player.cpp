/*
 * Writes a shell script named plany into a temporary folder, then learns what it did from the
 * files it leaves there.
 */
#include "fake_player.h"

#include <filesystem>
#include <fstream>

#include "process.h"
#include "test_files.h"

namespace tavlo::testing {

FakePlayer::FakePlayer(int seconds) {
    const auto script = folder_ / "plany";
    // The stream is a temporary, so the script is closed before it can be run. Through exec, sleep
    // keeps the shell's process number, and the pid file names the process that lasts.
    std::ofstream(script) << "#!/bin/sh\n"
                          << "echo \"$*\" > '" << (folder_ / "arguments").string() << "'\n"
                          << "echo $$ > '" << (folder_ / "pid").string() << "'\n"
                          << "exec sleep " << seconds << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
}

std::string FakePlayer::path() const { return folder_.path().string() + ":/usr/bin:/bin"; }

// The script writes pid after arguments, so arguments() is complete once this returns true.
bool FakePlayer::waitUntilPlaying(std::chrono::milliseconds limit) const {
    return WaitUntil([this] { return !ReadTextFile(folder_ / "pid").empty(); }, limit);
}

std::string FakePlayer::arguments() const {
    std::string text = ReadTextFile(folder_ / "arguments");
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

pid_t FakePlayer::pid() const {
    const std::string text = ReadTextFile(folder_ / "pid");
    return text.empty() ? -1 : static_cast<pid_t>(std::stol(text));
}

}  // namespace tavlo::testing
