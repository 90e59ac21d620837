// tavlo-picture: converts the program's picture files to and from PNG and
// lays pictures out on a contact sheet.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "contact_sheet.h"
#include "output_file.h"
#include "picture_colours.h"
#include "picture_file.h"
#include "png_io.h"
#include "tavlo_version.h"

namespace {

using namespace tavlo::picture;

constexpr const char* kUsage =
    "usage: tavlo-picture topng IN.bgi OUT.png\n"
    "       tavlo-picture frompng IN.png OUT.bgi\n"
    "       tavlo-picture sheet OUT.png FILE...\n";

// --help or --version alone: the status to end with, or nothing.
std::optional<int> AnswerHelpOrVersion(const std::vector<std::string>& args) {
    if (args.size() != 1) return std::nullopt;
    if (args[0] == "--help") {
        std::cout << kUsage << "       tavlo-picture --help | --version\n"
                  << "\nConverts Tavlo Penka's picture files to and from PNG; see tavlo-picture(1).\n";
        return 0;
    }
    if (args[0] == "--version") {
        std::cout << "tavlo-picture " << tavlo::kVersion << '\n';
        return 0;
    }
    return std::nullopt;
}

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure tied to one file; the message names it.
class FileError : public std::runtime_error {
public:
    FileError(const std::string& path, const std::string& problem) : std::runtime_error(path + ": " + problem) {}
};

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError(path, std::strerror(errno));
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw FileError(path, "read error");
    return bytes;
}

Picture ReadPicture(const std::string& path) {
    if (std::filesystem::is_directory(path)) throw FileError(path, "is a folder");
    const std::vector<uint8_t> bytes = ReadBytes(path);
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
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (const auto status = AnswerHelpOrVersion(args)) return *status;
    try {
        Run(args);
        return 0;
    } catch (const UsageError& error) {
        std::cerr << "tavlo-picture: " << error.what() << '\n' << kUsage;
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "tavlo-picture: " << error.what() << '\n';
        return 1;
    }
}
