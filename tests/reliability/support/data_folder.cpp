/*
 * Copies the build's data folder into a temporary one and damages single files there, so the
 * original stays as it was. The two header faults are made by reading the whole picture into
 * memory, changing one 16-bit word and writing everything back. Words are stored low byte first,
 * and the checked access in the word helpers throws if the picture is too short to hold them.
 */
#include "data_folder.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace tavlo::reliability {
namespace {

namespace fs = std::filesystem;

constexpr size_t kLastColumnByte = 19;
constexpr size_t kDataOffsetByte = 23;

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

uint16_t WordAt(const std::vector<uint8_t>& bytes, size_t at) {
    // Low byte first: the bytes 2C 01 give 0x012C, which is 300.
    return static_cast<uint16_t>(bytes.at(at) | (bytes.at(at + 1) << 8));
}

void PutWord(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes.at(at) = static_cast<uint8_t>(value & 0xFF);
    bytes.at(at + 1) = static_cast<uint8_t>(value >> 8);
}

}  // namespace

DataFolderCopy::DataFolderCopy() {
    fs::copy(TAVLO_TEST_DATA_DIR, folder_.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void DataFolderCopy::remove(const std::string& name) const {
    // Removing a missing file is no error to the library, so the false result is turned into an
    // exception; otherwise a misspelt name would leave the folder undamaged.
    if (!fs::remove(path() / name)) throw std::runtime_error(name + " is not in the data folder");
}

void DataFolderCopy::truncate(const std::string& name, size_t size) const { fs::resize_file(path() / name, size); }

void DataFolderCopy::contradictFirstBlock(const std::string& name) const {
    auto bytes = ReadBytes(path() / name);
    // The offset is 32 bits wide, stored as two words with the low one first.
    const size_t dataOffset =
        WordAt(bytes, kDataOffsetByte) | (static_cast<size_t>(WordAt(bytes, kDataOffsetByte + 2)) << 16);
    // The height is the block's second word, two bytes past its start.
    const size_t heightWord = dataOffset + 2;
    PutWord(bytes, heightWord, static_cast<uint16_t>(WordAt(bytes, heightWord) + 1));
    WriteBytes(path() / name, bytes);
}

void DataFolderCopy::makeWidthNegative(const std::string& name) const {
    auto bytes = ReadBytes(path() / name);
    // As a 16-bit word, -5 is 0xFFFB, stored as FB FF.
    PutWord(bytes, kLastColumnByte, static_cast<uint16_t>(-5));
    WriteBytes(path() / name, bytes);
}

}  // namespace tavlo::reliability
