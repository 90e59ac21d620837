#pragma once
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "temp_folder.h"

namespace tavlo::testing {

// For as long as this lives, this process's HOME and XDG folders are new
// empty folders of its own, removed when it goes, and the variables are put
// back as they were. For a test that runs what writes there in its own
// process (SDL and the graphics and sound libraries it loads keep caches and
// settings there): the run's HOME must stay empty. Made before the library
// starts, which reads the variables once.
class ScratchHome {
public:
    ScratchHome() {
        for (const auto& [name, folder] : kFolders) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            const std::filesystem::path path = folder_ / folder;
            std::filesystem::create_directory(path);
            // As XDG_RUNTIME_DIR must be: the user's alone.
            std::filesystem::permissions(path, std::filesystem::perms::owner_all);
            ::setenv(name, path.c_str(), 1);
        }
    }
    ~ScratchHome() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name, value->c_str(), 1);
            } else {
                ::unsetenv(name);
            }
        }
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    const std::filesystem::path& path() const { return folder_.path(); }

private:
    static constexpr std::pair<const char*, const char*> kFolders[] = {
        {"HOME", "home"},          {"XDG_CONFIG_HOME", "config"}, {"XDG_CACHE_HOME", "cache"},
        {"XDG_DATA_HOME", "data"}, {"XDG_STATE_HOME", "state"},   {"XDG_RUNTIME_DIR", "runtime"},
    };

    TempFolder folder_;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace tavlo::testing
