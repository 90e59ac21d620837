#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

#include "temp_folder.h"

namespace tavlo::reliability {

using testing::TempFolder;

// A copy of the build's data folder, to be damaged by a test.
class DataFolderCopy {
public:
    DataFolderCopy();

    const std::filesystem::path& path() const { return folder_.path(); }

    void remove(const std::string& name) const;
    void truncate(const std::string& name, size_t size) const;
    // Makes the height word of the picture's first block one more than its
    // header's last row gives.
    void contradictFirstBlock(const std::string& name) const;
    // Sets the header's last column to a negative number.
    void makeWidthNegative(const std::string& name) const;

private:
    TempFolder folder_;
};

}  // namespace tavlo::reliability
