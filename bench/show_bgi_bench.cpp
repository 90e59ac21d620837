// ShowBGI on a coin, a note and a full-screen picture in five strips,
// against the floor for any way of showing a picture file: reading its
// bytes and copying them once. A third way, decoding eight pixels at a time,
// shows how near the floor drawing a picture can come.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_machine.h"
#include "bench_statistics.h"
#include "image_block.h"
#include "picture_file.h"
#include "pictures/show_bgi.h"

namespace tavlo::bench {
namespace {

namespace fs = std::filesystem;

// Bands of every colour, as a full-screen picture file. Written once, in the
// build tree.
std::string FullScreenPicture() {
    static const std::string path = [] {
        picture::Picture full{kScreenWidth, kScreenHeight, {}, picture::kMoneyPalette};
        full.pixels.resize(static_cast<size_t>(kScreenWidth) * kScreenHeight);
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                full.pixels[static_cast<size_t>(y) * kScreenWidth + x] = static_cast<uint8_t>((x / 40 + y / 30) % 16);
            }
        }
        const auto bytes = picture::EncodePicture(full);
        const std::string file = TAVLO_BENCH_SCRATCH_DIR "/fullscreen.bgi";
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }();
    return path;
}

std::string PicturePath(const std::string& name) { return name == "fullscreen" ? FullScreenPicture() : name; }

void ShowPicture(benchmark::State& state, const std::string& name) {
    const std::string path = PicturePath(name);
    BenchMachine bench;
    for (auto _ : state) {
        picFile = path.c_str();
        picX = 0;
        picY = 0;
        ShowBGI();
        benchmark::DoNotOptimize(bench.machine.screen().pixels().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(path)));
}

// Opens the file, reads all of it into a new buffer, as ShowBGI allocates
// one for its block, and copies that once into memory that stays.
void ReadAndCopy(benchmark::State& state, const std::string& name) {
    const std::string path = PicturePath(name);
    const size_t size = fs::file_size(path);
    std::vector<uint8_t> destination(size);
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::vector<uint8_t> bytes(size);
        const size_t read = std::fread(bytes.data(), 1, size, file);
        std::fclose(file);
        std::memcpy(destination.data(), bytes.data(), read);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

// Each plane byte's eight bits spread to the low bit of eight bytes, the
// leftmost pixel (bit 7) in the lowest byte.
constexpr std::array<uint64_t, 256> SpreadBits() {
    std::array<uint64_t, 256> spread{};
    for (int value = 0; value < 256; ++value) {
        for (int pixel = 0; pixel < 8; ++pixel) spread[value] |= uint64_t((value >> (7 - pixel)) & 1) << (8 * pixel);
    }
    return spread;
}
constexpr std::array<uint64_t, 256> kSpread = SpreadBits();

// Puts one image block's rows on a 640 x 480 screen of colour numbers at
// (0, top), eight pixels at a time, cutting off rows below the screen.
// Returns the row after the block.
int PutBlockEightAtATime(const uint8_t* block, int top, std::vector<uint8_t>& screen) {
    const int width = (block[0] | (block[1] << 8)) + 1;
    const int height = (block[2] | (block[3] << 8)) + 1;
    const size_t planeBytes = static_cast<size_t>(width + 7) / 8;
    const uint8_t* row = block + 4;
    for (int y = top; y < top + height && y < kScreenHeight; ++y, row += 4 * planeBytes) {
        uint8_t* out = &screen[static_cast<size_t>(y) * kScreenWidth];
        for (size_t byte = 0; byte < planeBytes; ++byte) {
            const uint64_t eight = kSpread[row[byte]] | kSpread[row[planeBytes + byte]] << 1 |
                                   kSpread[row[2 * planeBytes + byte]] << 2 | kSpread[row[3 * planeBytes + byte]] << 3;
            std::memcpy(out + 8 * byte, &eight, std::min<size_t>(8, static_cast<size_t>(width) - 8 * byte));
        }
    }
    return top + height;
}

// The whole file read at once, then its block or its five strips put at (0, 0).
void DrawEightAtATime(const std::string& path, std::vector<uint8_t>& screen) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::vector<uint8_t> bytes(fs::file_size(path));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    const auto header = picture::DecodeHeader(bytes);
    const int strips = header.lastRow > kLastSingleBlockRow ? kStripCount : 1;
    const uint8_t* block = bytes.data() + header.dataOffset;
    for (int strip = 0, top = 0; strip < strips; ++strip) {
        const int width = (block[0] | (block[1] << 8)) + 1;
        const int height = (block[2] | (block[3] << 8)) + 1;
        top = PutBlockEightAtATime(block, top, screen);
        block += BlockLength(width, height);
    }
}

void DecodeEightAtATime(benchmark::State& state, const std::string& name) {
    const std::string path = PicturePath(name);
    // Timed only once it draws what ShowBGI draws.
    BenchMachine bench;
    picFile = path.c_str();
    picX = 0;
    picY = 0;
    ShowBGI();
    std::vector<uint8_t> screen(static_cast<size_t>(kScreenWidth) * kScreenHeight);
    DrawEightAtATime(path, screen);
    if (screen != bench.machine.screen().pixels()) {
        state.SkipWithError("draws other pixels than ShowBGI");
        return;
    }
    for (auto _ : state) {
        DrawEightAtATime(path, screen);
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fs::file_size(path)));
}

#define TAVLO_PICTURE_BENCHMARKS(kind, file)                                                                   \
    BENCHMARK_CAPTURE(ShowPicture, kind, std::string(file))->Unit(benchmark::kMicrosecond)->Apply(WithSpread); \
    BENCHMARK_CAPTURE(ReadAndCopy, kind, std::string(file))->Unit(benchmark::kMicrosecond)->Apply(WithSpread); \
    BENCHMARK_CAPTURE(DecodeEightAtATime, kind, std::string(file))->Unit(benchmark::kMicrosecond)->Apply(WithSpread)

TAVLO_PICTURE_BENCHMARKS(coin, "quarter.bgi");
TAVLO_PICTURE_BENCHMARKS(note, "50$c.bgi");
TAVLO_PICTURE_BENCHMARKS(fullscreen, "fullscreen");

}  // namespace
}  // namespace tavlo::bench
