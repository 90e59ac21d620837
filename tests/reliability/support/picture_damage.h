/*
 * Lists ways to spoil a picture file in a copied data folder, each paired with the wording
 * expected for it. A test applies an entry to a DataFolderCopy and can pass the entry's problem
 * text to BadPictureLine to build the full error line. The entries either damage the file's
 * contents or put another kind of file system object under its name.
 */
#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "data_folder.h"

namespace tavlo::reliability {

// Puts something else in place of the picture file.
inline void ReplaceWith(const DataFolderCopy& data, const std::string& file,
                        void (*make)(const std::filesystem::path& path)) {
    // The name must be free first, since a folder, FIFO or link cannot be created over an existing
    // file. The removal also throws if the picture was not there.
    data.remove(file);
    make(data.path() / file);
}

// One way a picture file can be unfit to draw, and what ShowBGI says of it.
struct PictureDamage {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; the folder
    // and file name arrive as arguments.
    void (*apply)(const DataFolderCopy& data, const std::string& file);
    const char* problem;
};

// The two cuts fall on either side of the header's end: 10 bytes stop before the last-column word
// at byte 19, while 100 bytes keep the header and lose part of the image.
inline const PictureDamage kPictureDamages[] = {
    {"missing", [](const DataFolderCopy& data, const std::string& file) { data.remove(file); },
     "the file cannot be opened: No such file or directory"},
    {"a folder",
     [](const DataFolderCopy& data, const std::string& file) {
         ReplaceWith(data, file, [](const std::filesystem::path& path) { std::filesystem::create_directory(path); });
     },
     "the file cannot be opened: it is a folder, not a file"},
    {"a FIFO",
     [](const DataFolderCopy& data, const std::string& file) {
         // Opening a FIFO for reading normally blocks until a writer appears, so a program that
         // did not look at the file type first could hang here.
         ReplaceWith(data, file, [](const std::filesystem::path& path) { ::mkfifo(path.c_str(), 0600); });
     },
     "the file cannot be opened: it is a FIFO, not a regular file"},
    {"a link to /dev/zero",
     [](const DataFolderCopy& data, const std::string& file) {
         // The device never reaches an end of file, so reading it to the end would not finish.
         ReplaceWith(data, file,
                     [](const std::filesystem::path& path) { std::filesystem::create_symlink("/dev/zero", path); });
     },
     "the file cannot be opened: it is a device, not a regular file"},
    {"a dangling link",
     [](const DataFolderCopy& data, const std::string& file) {
         ReplaceWith(data, file, [](const std::filesystem::path& path) {
             // Creating a link does not check its target, so the link itself exists while the name
             // it leads to does not.
             std::filesystem::create_symlink(path.parent_path() / "gone.bgi", path);
         });
     },
     "the file cannot be opened: it is a symbolic link to a missing file"},
    {"a link loop",
     [](const DataFolderCopy& data, const std::string& file) {
         // The link names itself, so following it never arrives anywhere and the system gives up
         // with the error quoted below.
         ReplaceWith(data, file,
                     [](const std::filesystem::path& path) { std::filesystem::create_symlink(path, path); });
     },
     "the file cannot be opened: Too many levels of symbolic links"},
    {"cut inside its header", [](const DataFolderCopy& data, const std::string& file) { data.truncate(file, 10); },
     "the file is shorter than its header"},
    {"cut inside its image", [](const DataFolderCopy& data, const std::string& file) { data.truncate(file, 100); },
     "the file is shorter than its picture needs"},
    {"with a block disagreeing with its header",
     [](const DataFolderCopy& data, const std::string& file) { data.contradictFirstBlock(file); },
     "a block's size disagrees with the header"},
    {"with a negative width", [](const DataFolderCopy& data, const std::string& file) { data.makeWidthNegative(file); },
     "the header gives a negative size"},
};

// The one line the program writes for an installed picture it cannot draw:
// the fault and the way out.
inline std::string BadPictureLine(const std::string& file, const char* problem) {
    // The problem text is inserted as it stands, so table entries carry neither the file name nor
    // a line end.
    return "tavlo-penka: " + file + ": " + problem +
           "; it is one of the game's installed pictures: reinstall the game to put it right\n";
}

}  // namespace tavlo::reliability
