// A browser page's pictures are the ones it was built with: it has no folder
// of a teacher's own, so a picture is opened by its name without a look for
// one (and the page carries no file system code for it).
#include "own_pictures.h"

namespace tavlo {

std::optional<std::filesystem::path> OwnPicturesFolder() { return std::nullopt; }

std::string ResolveDataFile(const std::string& name) { return name; }

}  // namespace tavlo
