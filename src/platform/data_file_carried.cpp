#include <algorithm>
#include <cstring>
#include <string>

#include "machine.h"
#include "platform.h"

// Data files the backend carries in memory (the browser's page, which has
// no file system): each opened by its name, as a file of the current
// folder would be, and read from the backend's bytes.
namespace tavlo {

bool DataFile::open(const char* name) {
    beginOpening(name);
    carried_ = CurrentMachine().backend().dataFile(path_);
    // The one way such a file fails to open, in the words of a file missing
    // from the current folder.
    if (!carried_) failure_ = gettext("No such file or directory");
    return isOpen();
}

bool DataFile::isOpen() const { return carried_.has_value(); }

size_t DataFile::read(void* destination, size_t count) {
    if (!isOpen()) return 0;
    const size_t left = position_ < carried_->size() ? carried_->size() - static_cast<size_t>(position_) : 0;
    const size_t done = std::min(count, left);
    if (done > 0) std::memcpy(destination, carried_->data() + position_, done);
    position_ += done;
    return done;
}

// As on disk, a place past the end may be sought: reads there give nothing.
bool DataFile::seek(uint32_t offset) {
    if (!isOpen()) return false;
    position_ = offset;
    return true;
}

void DataFile::close() {
    carried_.reset();
    position_ = 0;
}

}  // namespace tavlo
