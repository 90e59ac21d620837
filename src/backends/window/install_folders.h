#pragma once
#include <filesystem>
#include <optional>

namespace tavlo {

// Where an installed game finds what it runs with, from where its binary is.
struct InstallFolders {
    std::filesystem::path data;      // the pictures and sounds; the game runs in it
    std::filesystem::path programs;  // the binary's own folder, where its sound player is
};

// The install this process's binary is part of, found from the binary
// itself (/proc/self/exe, every link resolved, so that a link to the
// command, or a link to that link, finds it too) and never from anything
// the caller can set: its data folder is `dataFromBinary` away from the
// binary's folder. Nothing when there is no such folder there, as for the
// binary in the build tree, which runs in the current folder and finds
// the player on the PATH.
std::optional<InstallFolders> FindInstall(const std::filesystem::path& dataFromBinary);

}  // namespace tavlo
