// tavlo_catalogue: turns the game's PO files into tables compiled into the
// program, and into scripts for the browser page.
//
//   tavlo_catalogue cpp <out.cpp> <lang.po>...
//   tavlo_catalogue js <out.js> <lang.po>...
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue_writer.h"
#include "po_file.h"

namespace {

catalogue::Catalogue ReadCatalogue(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        return catalogue::ReadPoFile(text);
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(path + ": " + error.what());
    }
}

void WriteTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

int Usage() {
    std::cerr << "usage: tavlo_catalogue cpp <out.cpp> <lang.po>...\n"
                 "       tavlo_catalogue js <out.js> <lang.po>...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string_view mode = argv[1];
    try {
        std::vector<catalogue::Catalogue> catalogues;
        for (int i = 3; i < argc; ++i) catalogues.push_back(ReadCatalogue(argv[i]));
        if (mode == "cpp") {
            WriteTextFile(argv[2], catalogue::WriteCppTables(catalogues));
        } else if (mode == "js") {
            WriteTextFile(argv[2], catalogue::WriteScript(catalogues));
        } else {
            return Usage();
        }
    } catch (const std::exception& error) {
        std::cerr << "tavlo_catalogue: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
