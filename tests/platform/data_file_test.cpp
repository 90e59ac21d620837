// Opening data files: only regular files open, at once and whatever else
// stands in their place, and a failure says what is wrong with the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform.h"
#include "process.h"
#include "scripted_backend.h"
#include "temp_folder.h"

namespace tavlo {
namespace {

namespace fs = std::filesystem;
using testing::MachineFixture;
// Removed whole when it goes, a file without permissions in it included.
using Folder = testing::TempFolder;

struct Stand {
    const char* name;
    std::function<void(const fs::path& file)> make;
    const char* failure;
};

TEST(DataFile, RefusesWhatIsNotARegularFileAndSaysWhy) {
    const Stand stands[] = {
        {"nothing", [](const fs::path&) {}, "No such file or directory"},
        {"a folder", [](const fs::path& file) { fs::create_directory(file); }, "it is a folder, not a file"},
        {"a FIFO with no writer", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         "it is a FIFO, not a regular file"},
        {"a link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
         "it is a device, not a regular file"},
        {"a link to nothing", [](const fs::path& file) { fs::create_symlink(file.parent_path() / "gone.bgi", file); },
         "it is a symbolic link to a missing file"},
        {"a link to itself", [](const fs::path& file) { fs::create_symlink(file, file); },
         "Too many levels of symbolic links"},
    };
    for (const Stand& stand : stands) {
        SCOPED_TRACE(stand.name);
        const Folder folder;
        const fs::path file = folder / "picture.bgi";
        stand.make(file);
        MachineFixture machine;
        DataFile data;
        EXPECT_FALSE(data.open(file.c_str()));
        EXPECT_FALSE(data.isOpen());
        EXPECT_STREQ(data.failure(), stand.failure);
    }
}

// Whether opening the file gives that failure, tried by a program of its
// own. Root reads every file, so as root that program runs as nobody.
bool FailsToOpenWith(const fs::path& file, const char* failure) {
    testing::ProcessSetup probe;
    probe.arguments = {TAVLO_DATA_FILE_PROBE, file.string()};
    if (::geteuid() == 0) probe.user = "nobody";
    const testing::CapturedRun run = testing::RunCapturing(probe, std::chrono::seconds(20));
    EXPECT_EQ(run.errors, "");
    return run.status == 0 && run.output == std::string(failure) + "\n";
}

TEST(DataFile, AFileThatCannotBeReadSaysPermissionDenied) {
    const Folder folder;
    const fs::path file = folder / "picture.bgi";
    fs::permissions(file.parent_path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    std::ofstream(file) << "bytes";
    fs::permissions(file, fs::perms::none);
    EXPECT_TRUE(FailsToOpenWith(file, "Permission denied"));
}

TEST(DataFile, AFileAndALinkToItOpenAndReadTheirBytes) {
    const Folder folder;
    std::ofstream(folder / "coin.bgi") << "coin";
    fs::create_symlink(folder / "coin.bgi", folder / "picture.bgi");
    for (const char* name : {"coin.bgi", "picture.bgi"}) {
        SCOPED_TRACE(name);
        MachineFixture machine;
        DataFile data;
        ASSERT_TRUE(data.open((folder / name).c_str()));
        char bytes[8] = {};
        EXPECT_EQ(data.read(bytes, sizeof bytes), 4U);
        EXPECT_STREQ(bytes, "coin");
        EXPECT_STREQ(data.failure(), "");
    }
}

// Reads go on from where the last one ended, a seek moves there (a seek to
// where reading stands moves nothing), and a file opened anew in the same
// DataFile is read from its own start.
TEST(DataFile, ReadsGoOnFromTheLastReadOrSeek) {
    const Folder folder;
    std::ofstream(folder / "first.bgi") << "0123456789";
    std::ofstream(folder / "second.bgi") << "abcdefghij";
    MachineFixture machine;
    DataFile data;
    ASSERT_TRUE(data.open((folder / "first.bgi").c_str()));
    const auto next = [&](size_t count) {
        std::string bytes(count, '\0');
        bytes.resize(data.read(bytes.data(), count));
        return bytes;
    };
    EXPECT_EQ(next(3), "012");
    ASSERT_TRUE(data.seek(3));
    EXPECT_EQ(next(2), "34");
    ASSERT_TRUE(data.seek(8));
    EXPECT_EQ(next(5), "89");
    ASSERT_TRUE(data.seek(1));
    EXPECT_EQ(next(2), "12");
    ASSERT_TRUE(data.seek(0));
    EXPECT_EQ(next(4), "0123");

    ASSERT_TRUE(data.open((folder / "second.bgi").c_str()));
    ASSERT_TRUE(data.seek(4));
    EXPECT_EQ(next(3), "efg");
    ASSERT_TRUE(data.open((folder / "first.bgi").c_str()));
    EXPECT_EQ(next(2), "01");
    data.close();
    EXPECT_FALSE(data.seek(0));
    EXPECT_EQ(data.read(nullptr, 0), 0U);
}

}  // namespace
}  // namespace tavlo
