#include "gzip_file.h"

#include <zlib.h>

#include <memory>
#include <stdexcept>

namespace fontgen {
namespace {

struct GzipCloser {
    void operator()(gzFile_s* file) const { gzclose(file); }
};
using GzipHandle = std::unique_ptr<gzFile_s, GzipCloser>;

}  // namespace

std::vector<uint8_t> ReadGzipFile(const std::string& path) {
    GzipHandle file(gzopen(path.c_str(), "rb"));
    if (!file) throw std::runtime_error("cannot open " + path);

    std::vector<uint8_t> contents;
    uint8_t chunk[16384];
    for (;;) {
        const int count = gzread(file.get(), chunk, sizeof chunk);
        if (count < 0) {
            int code = 0;
            throw std::runtime_error("cannot read " + path + ": " + gzerror(file.get(), &code));
        }
        if (count == 0) break;
        contents.insert(contents.end(), chunk, chunk + count);
    }
    return contents;
}

}  // namespace fontgen
