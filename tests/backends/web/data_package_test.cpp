// The browser's data package: what pack_data.mjs writes is read back file
// for file, and bytes that are not a whole package give no files at all.
#include "data_package.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "process.h"
#include "temp_folder.h"
#include "test_files.h"

namespace tavlo {
namespace {

// A package over a copy of the bytes.
DataPackage PackageOf(const std::vector<uint8_t>& bytes) {
    PackageBytes package{std::make_unique<uint8_t[]>(bytes.size()), {}};
    std::copy(bytes.begin(), bytes.end(), package.owned.get());
    package.bytes = {package.owned.get(), bytes.size()};
    return DataPackage(std::move(package));
}

DataPackage PackageOf(const std::string& text) { return PackageOf(std::vector<uint8_t>(text.begin(), text.end())); }

std::vector<uint8_t> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> Contents(const std::optional<std::span<const uint8_t>>& file) {
    if (!file) return {};
    return {file->begin(), file->end()};
}

// Every picture of the build's data folder, packed by the page's own
// packer as the browser build packs them.
TEST(DataPackageTest, EveryFileThePackerPackedIsReadBackWhole) {
    std::vector<std::filesystem::path> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(TAVLO_PICTURE_DIR)) {
        if (entry.path().extension() == ".bgi") pictures.push_back(entry.path());
    }
    ASSERT_GE(pictures.size(), 2u) << "no pictures in " << TAVLO_PICTURE_DIR;
    std::sort(pictures.begin(), pictures.end());
    testing::TempFolder folder;
    testing::ProcessSetup setup;
    setup.arguments = {TAVLO_NODE, TAVLO_PACK_DATA, "package", (folder / "test.data").string()};
    for (const auto& picture : pictures) setup.arguments.push_back(picture.string());
    const testing::CapturedRun packed = testing::RunCapturing(setup, std::chrono::seconds(60));
    ASSERT_EQ(packed.status, 0) << packed.errors;

    const DataPackage package = PackageOf(testing::ReadBytes(folder / "test.data"));
    ASSERT_TRUE(package.valid());
    for (const auto& picture : pictures) {
        const auto file = package.file(picture.filename().string());
        ASSERT_TRUE(file) << picture;
        EXPECT_EQ(Contents(file), testing::ReadBytes(picture)) << picture;
    }
    EXPECT_FALSE(package.file("missing.bgi"));
    EXPECT_FALSE(package.file(""));
}

TEST(DataPackageTest, FilesOfAnyLengthAreFoundByTheirWholeNames) {
    const DataPackage package = PackageOf("tavlo-penka data 1\nempty.bgi 0\na.bgi 3\nab.bgi 2\n\nxyzAB");
    ASSERT_TRUE(package.valid());
    const auto empty = package.file("empty.bgi");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_EQ(Contents(package.file("a.bgi")), BytesOf("xyz"));
    EXPECT_EQ(Contents(package.file("ab.bgi")), BytesOf("AB"));
    EXPECT_FALSE(package.file("a"));
    EXPECT_FALSE(package.file("b.bgi"));
}

TEST(DataPackageTest, APackageOfNoFilesIsValid) {
    const DataPackage package = PackageOf("tavlo-penka data 1\n\n");
    EXPECT_TRUE(package.valid());
    EXPECT_FALSE(package.file("a.bgi"));
}

struct NotAPackage {
    const char* what;
    std::string bytes;
};

class NotAPackageTest : public ::testing::TestWithParam<NotAPackage> {};

TEST_P(NotAPackageTest, IsNotValidAndHasNoFiles) {
    const DataPackage package = PackageOf(GetParam().bytes);
    EXPECT_FALSE(package.valid());
    EXPECT_FALSE(package.file("a.bgi"));
}

INSTANTIATE_TEST_SUITE_P(
    DataPackageTest, NotAPackageTest,
    ::testing::Values(NotAPackage{"nothing", ""},
                      NotAPackage{"another first line", "tavlo-penka data 2\na.bgi 3\n\nxyz"},
                      NotAPackage{"the first line alone", "tavlo-penka data 1\n"},
                      NotAPackage{"no end to the table", "tavlo-penka data 1\na.bgi 3\nxyz"},
                      NotAPackage{"a file cut short", "tavlo-penka data 1\na.bgi 3\n\nxy"},
                      NotAPackage{"bytes after the last file", "tavlo-penka data 1\na.bgi 3\n\nxyzw"},
                      NotAPackage{"a size past the end", "tavlo-penka data 1\na.bgi 3\nb.bgi 99999999999\n\nxyz"},
                      NotAPackage{"a size too large for any length",
                                  "tavlo-penka data 1\na.bgi 99999999999999999999999\n\nxyz"},
                      NotAPackage{"a size that is not a number", "tavlo-penka data 1\na.bgi three\n\nxyz"},
                      NotAPackage{"a size with more after it", "tavlo-penka data 1\na.bgi 3x\n\nxyz"},
                      NotAPackage{"a signed size", "tavlo-penka data 1\na.bgi +3\n\nxyz"},
                      NotAPackage{"no size", "tavlo-penka data 1\na.bgi \n\nxyz"},
                      NotAPackage{"no name", "tavlo-penka data 1\n 3\n\nxyz"},
                      NotAPackage{"a line of a name alone", "tavlo-penka data 1\na.bgi\n\nxyz"}),
    [](const ::testing::TestParamInfo<NotAPackage>& info) {
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

}  // namespace
}  // namespace tavlo
