/*
 * Chooses which file a data file name stands for, working the folder out afresh from the
 * environment on each call. Every case that finds no entry in the own pictures folder falls back
 * to the name as given.
 */
#include "own_pictures.h"

#include <cstdlib>
#include <system_error>

namespace tavlo {

namespace {

std::optional<std::filesystem::path> AbsoluteVariable(const char* variable) {
    const char* value = std::getenv(variable);
    // An empty value fails this test too, as its first character is the terminator.
    if (value == nullptr || value[0] != '/') return std::nullopt;
    return std::filesystem::path(value);
}

// Refusing slashes and the dot names keeps the joined path directly inside the folder.
bool PlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

std::optional<std::filesystem::path> OwnPicturesFolder() {
    std::optional<std::filesystem::path> dataHome = AbsoluteVariable("XDG_DATA_HOME");
    if (!dataHome) {
        const std::optional<std::filesystem::path> home = AbsoluteVariable("HOME");
        if (!home) return std::nullopt;
        dataHome = *home / ".local" / "share";
    }
    return *dataHome / "tavlo-penka" / "pictures";
}

std::string ResolveDataFile(const std::string& name) {
    if (!PlainFileName(name)) return name;
    const std::optional<std::filesystem::path> folder = OwnPicturesFolder();
    if (!folder) return name;
    const std::filesystem::path own = *folder / name;
    // With an error code the query reports failure instead of throwing. It does not follow links,
    // so even a dangling link counts as present.
    std::error_code error;
    // Anything of that name counts, so that a teacher's file that cannot be
    // read is reported rather than silently passed over.
    if (std::filesystem::symlink_status(own, error).type() == std::filesystem::file_type::not_found) return name;
    if (error) return name;
    return own.string();
}

}  // namespace tavlo
