// tavlo-picture: converts the program's picture files to and from PNG and
// lays pictures out on a contact sheet.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "contact_sheet.h"
#include "output_file.h"
#include "picture_colours.h"
#include "picture_file.h"
#include "png_io.h"

namespace {

using namespace tavlo::picture;

constexpr const char* kUsage =
    "usage: tavlo-picture topng IN.bgi OUT.png\n"
    "       tavlo-picture frompng IN.png OUT.bgi\n"
    "       tavlo-picture sheet OUT.png FILE...\n";

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure tied to one file; the message names it.
class FileError : public std::runtime_error {
public:
    FileError(const std::string& path, const std::string& problem) : std::runtime_error(path + ": " + problem) {}
};

// The largest a picture file can be: its header and five strips of the
// largest block.
constexpr uintmax_t kLargestPictureFile = kHeaderSize + kStripCount * uintmax_t{65535};

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

const char* KindOfFile(mode_t mode) {
    if (S_ISFIFO(mode)) return "is not a regular file (a FIFO)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is not a regular file (a device)";
    return "is not a regular file";
}

// A picture file's bytes. It is opened without blocking, so that a FIFO is
// refused instead of waited on, and its size is checked before it is read:
// a device such as /dev/zero would otherwise be read until memory ran out.
std::vector<uint8_t> ReadPictureBytes(const std::string& path) {
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) throw FileError(path, std::strerror(errno));
    struct stat status;
    if (::fstat(file.get(), &status) != 0) throw FileError(path, std::strerror(errno));
    if (S_ISDIR(status.st_mode)) throw FileError(path, "is a folder");
    if (!S_ISREG(status.st_mode)) throw FileError(path, KindOfFile(status.st_mode));
    const auto size = static_cast<uintmax_t>(status.st_size);
    if (size > kLargestPictureFile) {
        throw FileError(path, "is " + std::to_string(size) + " bytes, more than any picture file can be (" +
                                  std::to_string(kLargestPictureFile) + ")");
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t read = ::read(file.get(), bytes.data() + got, bytes.size() - got);
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) throw FileError(path, std::string("read error: ") + std::strerror(errno));
        if (read == 0) break;
        got += static_cast<size_t>(read);
    }
    bytes.resize(got);
    return bytes;
}

Picture ReadPicture(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadPictureBytes(path);
    try {
        return DecodePicture(bytes);
    } catch (const PictureError& error) {
        throw FileError(path, error.what());
    }
}

RasterImage ReadPngForPicture(const std::string& path) {
    try {
        PngReader reader(path);
        if (auto problem = SizeProblem(reader.width(), reader.height())) throw FileError(path, *problem);
        return reader.readRgba();
    } catch (const PngError& error) {
        throw FileError(path, error.what());
    }
}

template <typename Write>
void WriteAtomically(const std::string& path, Write&& write) {
    try {
        AtomicOutputFile output(path);
        write(output.stream());
        output.commit();
    } catch (const OutputFileError& error) {
        throw FileError(path, error.what());
    } catch (const PngError& error) {
        throw FileError(path, error.what());
    }
}

void WritePng(const std::string& path, const RasterImage& image) {
    WriteAtomically(path, [&](std::FILE* stream) { WriteRgbPng(stream, image); });
}

void WriteBytes(const std::string& path, std::span<const uint8_t> bytes) {
    WriteAtomically(path, [&](std::FILE* stream) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) {
            throw OutputFileError(std::string("cannot write: ") + std::strerror(errno));
        }
    });
}

void ToPng(const std::vector<std::string>& args) {
    if (args.size() != 3) throw UsageError("topng takes an input picture and an output PNG");
    WritePng(args[2], PictureToRgb(ReadPicture(args[1])));
}

void FromPng(const std::vector<std::string>& args) {
    if (args.size() != 3) throw UsageError("frompng takes an input PNG and an output picture");
    const Picture picture = PictureFromRgba(ReadPngForPicture(args[1]), kMoneyPalette);
    WriteBytes(args[2], EncodePicture(picture));
}

void Sheet(const std::vector<std::string>& args) {
    if (args.size() < 3) throw UsageError("sheet takes an output PNG and at least one picture");
    std::vector<SheetEntry> entries;
    for (size_t index = 2; index < args.size(); ++index) {
        entries.push_back({std::filesystem::path(args[index]).filename().string(), ReadPicture(args[index])});
    }
    WritePng(args[1], MakeContactSheet(entries));
}

void Run(const std::vector<std::string>& args) {
    if (args.empty()) throw UsageError("no command given");
    const std::string& command = args[0];
    if (command == "topng") return ToPng(args);
    if (command == "frompng") return FromPng(args);
    if (command == "sheet") return Sheet(args);
    throw UsageError("unknown command '" + command + "'");
}

}  // namespace

int main(int argc, char** argv) {
    try {
        Run(std::vector<std::string>(argv + 1, argv + argc));
        return 0;
    } catch (const UsageError& error) {
        std::cerr << "tavlo-picture: " << error.what() << '\n' << kUsage;
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "tavlo-picture: " << error.what() << '\n';
        return 1;
    }
}
