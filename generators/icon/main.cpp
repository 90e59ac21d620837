// tavlo_icon_header IN.png OUT.h: writes the picture as RGBA bytes, row by
// row from the top, in a header that defines kIconWidth, kIconHeight and
// kIconRgba in namespace tavlo.
#include <png.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

namespace {

constexpr int kUsageError = 2;
constexpr int kFailure = 1;
constexpr int kBytesALine = 16;

struct ImageFreer {
    void operator()(png_image* image) const { png_image_free(image); }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tavlo_icon_header IN.png OUT.h\n";
        return kUsageError;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::unique_ptr<png_image, ImageFreer> reading(&image);
    if (png_image_begin_read_from_file(&image, argv[1]) == 0) {
        std::cerr << "tavlo_icon_header: " << argv[1] << ": " << image.message << '\n';
        return kFailure;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        std::cerr << "tavlo_icon_header: " << argv[1] << ": " << image.message << '\n';
        return kFailure;
    }
    std::ofstream out(argv[2]);
    out << "// Made from " << argv[1] << " by tavlo_icon_header.\n"
        << "#pragma once\n#include <cstdint>\n\nnamespace tavlo {\n\n"
        << "constexpr int kIconWidth = " << image.width << ";\n"
        << "constexpr int kIconHeight = " << image.height << ";\n"
        << "constexpr uint8_t kIconRgba[] = {";
    for (size_t index = 0; index < pixels.size(); ++index) {
        out << (index % kBytesALine == 0 ? "\n    " : " ") << static_cast<int>(pixels[index]) << ',';
    }
    out << "\n};\n\n}  // namespace tavlo\n";
    out.close();
    if (!out) {
        std::cerr << "tavlo_icon_header: " << argv[2] << ": cannot write\n";
        return kFailure;
    }
    return 0;
}
