#pragma once
// A teacher's own pictures: a folder whose picture files are used in place
// of the data folder's files of the same names. The game and the picture
// tool both find it here.
#include <filesystem>
#include <optional>
#include <string>

namespace tavlo {

// $XDG_DATA_HOME/tavlo-penka/pictures, or ~/.local/share/tavlo-penka/pictures
// when XDG_DATA_HOME is unset, empty or not an absolute path. Nothing when
// HOME does not give an absolute path either.
std::optional<std::filesystem::path> OwnPicturesFolder();

// What opening the data file `name` reads: the file of that name in the own
// pictures folder when there is one there, otherwise `name` itself, in the
// current folder. Only a plain file name is looked up in the own folder.
std::string ResolveDataFile(const std::string& name);

}  // namespace tavlo
