#pragma once
#include <string>

#include "data_folder.h"

namespace tavlo::reliability {

// One way a picture file can be unfit to draw, and what ShowBGI says of it.
struct PictureDamage {
    const char* name;
    void (*apply)(const DataFolderCopy& data, const std::string& file);
    const char* problem;
};

inline const PictureDamage kPictureDamages[] = {
    {"missing", [](const DataFolderCopy& data, const std::string& file) { data.remove(file); },
     "the file cannot be opened"},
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

// The one line the program writes for a picture it cannot draw.
inline std::string BadPictureLine(const std::string& file, const char* problem) {
    return "tavlo-penka: " + file + ": " + problem + "\n";
}

}  // namespace tavlo::reliability
