#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// A package's bytes, and what holds them: nothing where they are compiled
// into the program.
struct PackageBytes {
    std::unique_ptr<std::uint8_t[]> owned;
    std::span<const std::uint8_t> bytes;
};

// The game's data files in one package, read from memory: the browser's
// build has no file system. The package is the table pack_data.mjs writes
// (its first line, then one line of a name and a size for each file, then
// an empty line) and then every file's bytes, in the table's order.
class DataPackage {
public:
    // Reads the table. Bytes that are not a whole package (another first
    // line, a line that is not a name and a size, sizes that do not add up
    // to the bytes after the table) give a package that is not valid, with
    // no files.
    explicit DataPackage(PackageBytes bytes);

    bool valid() const { return valid_; }
    // The bytes of the file of that name, or nothing when there is none.
    std::optional<std::span<const std::uint8_t>> file(std::string_view name) const;

private:
    struct Entry {
        std::string name;
        std::size_t offset = 0;
        std::size_t size = 0;
    };
    bool readTable();

    PackageBytes bytes_;
    std::vector<Entry> files_;
    bool valid_ = false;
};

// The bytes of the package this build carries: the page's download, or,
// in the one file, compiled in (pack_data.mjs writes that source); none
// when there is no package.
PackageBytes DataPackageBytes();

}  // namespace tavlo
