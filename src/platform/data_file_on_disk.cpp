#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform.h"

// Data files read from the file system: the current folder's, or the
// teacher's own pictures folder's.
namespace tavlo {

namespace {

// What a file that is not a regular one is, for the message.
const char* KindOfFile(mode_t mode) {
    if (S_ISDIR(mode)) return gettext("it is a folder, not a file");
    if (S_ISFIFO(mode)) return gettext("it is a FIFO, not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return gettext("it is a device, not a regular file");
    if (S_ISSOCK(mode)) return gettext("it is a socket, not a regular file");
    return gettext("it is not a regular file");
}

// The system's reason a file did not open, in the game's language for the
// reasons a data file meets (the English words are the C library's own);
// any other in the C library's words.
const char* SystemReason(int error) {
    switch (error) {
        case ENOENT:
            return gettext("No such file or directory");
        case EACCES:
            return gettext("Permission denied");
        case ELOOP:
            return gettext("Too many levels of symbolic links");
        default:
            return std::strerror(error);
    }
}

// Opens a regular file for reading, or gives -1 and says why. It opens
// without blocking, so that a FIFO with no writer is refused at once instead
// of holding the program until one comes.
int OpenRegularFile(const char* name, std::string& failure) {
    const int descriptor = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        const int error = errno;
        struct stat link;
        failure = error == ENOENT && ::lstat(name, &link) == 0 && S_ISLNK(link.st_mode)
                      ? gettext("it is a symbolic link to a missing file")
                      : SystemReason(error);
        return -1;
    }
    struct stat status;
    const bool known = ::fstat(descriptor, &status) == 0;
    if (!known || !S_ISREG(status.st_mode)) {
        failure = known ? KindOfFile(status.st_mode) : SystemReason(errno);
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

}  // namespace

bool DataFile::open(const char* name) {
    beginOpening(name);
    descriptor_ = OpenRegularFile(path_.c_str(), failure_);
    return isOpen();
}

bool DataFile::isOpen() const { return descriptor_ >= 0; }

size_t DataFile::read(void* destination, size_t count) {
    if (!isOpen()) return 0;
    auto* bytes = static_cast<uint8_t*>(destination);
    size_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(descriptor_, bytes + done, count - done);
        if (got > 0) {
            done += static_cast<size_t>(got);
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    position_ += done;
    return done;
}

bool DataFile::seek(uint32_t offset) {
    if (!isOpen()) return false;
    if (offset == position_) return true;
    if (::lseek(descriptor_, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
    position_ = offset;
    return true;
}

void DataFile::close() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    position_ = 0;
}

}  // namespace tavlo
