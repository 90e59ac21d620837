/*
 * Reads where the running binary lies and joins the relative path to its folder, changing nothing
 * on disk.
 */
#include "install_folders.h"

#include <system_error>

namespace tavlo {

std::optional<InstallFolders> FindInstall(const std::filesystem::path& dataFromBinary) {
    std::error_code error;
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    InstallFolders install{binary.parent_path() / dataFromBinary, binary.parent_path()};
    if (!std::filesystem::is_directory(install.data, error)) return std::nullopt;
    // Drops the dots by text alone: /opt/bin/../share becomes /opt/share.
    install.data = install.data.lexically_normal();
    return install;
}

}  // namespace tavlo
