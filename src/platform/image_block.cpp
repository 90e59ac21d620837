#include "image_block.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace tavlo {

namespace {

// Each plane byte spread over eight pixel bytes, its bit 7 in the first.
constexpr std::array<uint64_t, 256> kSpreadBits = [] {
    std::array<uint64_t, 256> spread{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (unsigned bit = 0; bit < 8; ++bit) {
            if ((byte >> (7 - bit)) & 1U) spread[byte] |= uint64_t{1} << (8 * bit);
        }
    }
    return spread;
}();

// Plane bytes of one row: plane k's first byte at k * planeBytes.
void DecodeRowByTable(const uint8_t* row, size_t planeBytes, int width, uint8_t* out) {
    for (size_t byte = 0; byte < planeBytes; ++byte) {
        const uint64_t colors = kSpreadBits[row[byte]] | kSpreadBits[row[planeBytes + byte]] << 1 |
                                kSpreadBits[row[2 * planeBytes + byte]] << 2 |
                                kSpreadBits[row[3 * planeBytes + byte]] << 3;
        const size_t first = byte * 8;
        const size_t count = std::min<size_t>(8, static_cast<size_t>(width) - first);
        if (count == 8 && std::endian::native == std::endian::little) {
            std::memcpy(out + first, &colors, 8);
            continue;
        }
        for (size_t i = 0; i < count; ++i) out[first + i] = static_cast<uint8_t>(colors >> (8 * i));
    }
}

#if defined(__SSE2__)

constexpr size_t kChunkBytes = 16;  // plane bytes of each plane taken together
constexpr size_t kChunkPixels = 8 * kChunkBytes;

// The bits of high under the mask go up by kShift into low, and the bits of
// low above the mask's go down into high, each taking the other's place. The
// 16-bit shifts move no wanted bit across a byte: the mask drops the bits
// that come over from the neighbouring byte.
template <int kShift>
void SwapBits(__m128i& low, __m128i& high, __m128i mask) {
    const __m128i bits = _mm_and_si128(_mm_xor_si128(_mm_srli_epi16(low, kShift), high), mask);
    high = _mm_xor_si128(high, bits);
    low = _mm_xor_si128(low, _mm_slli_epi16(bits, kShift));
}

// 128 pixels from 16 bytes of each plane: the four planes' bits are
// transposed into one nibble per pixel, then the nibbles put in pixel order.
void UnpackChunk(const uint8_t* plane0, const uint8_t* plane1, const uint8_t* plane2, const uint8_t* plane3,
                 uint8_t* out) {
    const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(plane0));
    const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(plane1));
    const __m128i p2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(plane2));
    const __m128i p3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(plane3));
    const __m128i m55 = _mm_set1_epi8(0x55);
    const __m128i m33 = _mm_set1_epi8(0x33);
    const __m128i m0F = _mm_set1_epi8(0x0F);
    // Bit pairs of planes 0 and 1 (and of 2 and 3): in the first of each, pair
    // i holds both planes' bit 2i; in the second, their bit 2i + 1.
    __m128i even01 = p0;
    __m128i odd01 = p1;
    __m128i even23 = p2;
    __m128i odd23 = p3;
    SwapBits<1>(even01, odd01, m55);
    SwapBits<1>(even23, odd23, m55);
    // Nibbles of all four planes. Plane bit b is pixel 7 - b; the low and
    // high nibble of each byte:
    __m128i n74 = even01;  // pixels 7 and 3
    __m128i n52 = even23;  // pixels 5 and 1
    __m128i n63 = odd01;   // pixels 6 and 2
    __m128i n41 = odd23;   // pixels 4 and 0
    SwapBits<2>(n74, n52, m33);
    SwapBits<2>(n63, n41, m33);
    // Per plane byte, four bytes: pixels 4 | 0, 5 | 1, 6 | 2, 7 | 3.
    const __m128i a0 = _mm_unpacklo_epi8(n41, n52);
    const __m128i a1 = _mm_unpackhi_epi8(n41, n52);
    const __m128i b0 = _mm_unpacklo_epi8(n63, n74);
    const __m128i b1 = _mm_unpackhi_epi8(n63, n74);
    const auto store = [&](__m128i quad, uint8_t* to) {
        const __m128i first = _mm_and_si128(_mm_srli_epi32(quad, 4), m0F);  // pixels 0 to 3
        const __m128i last = _mm_and_si128(quad, m0F);                      // pixels 4 to 7
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi32(first, last));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), _mm_unpackhi_epi32(first, last));
    };
    store(_mm_unpacklo_epi16(a0, b0), out);
    store(_mm_unpackhi_epi16(a0, b0), out + 32);
    store(_mm_unpacklo_epi16(a1, b1), out + 64);
    store(_mm_unpackhi_epi16(a1, b1), out + 96);
}

#if defined(__GNUC__) && defined(__x86_64__)
#define TAVLO_UNPACK_AVX2 1

// SwapBits on 256 bits.
template <int kShift>
__attribute__((target("avx2"))) void SwapBits256(__m256i& low, __m256i& high, const __m256i& mask) {
    const __m256i bits = _mm256_and_si256(_mm256_xor_si256(_mm256_srli_epi16(low, kShift), high), mask);
    high = _mm256_xor_si256(high, bits);
    low = _mm256_xor_si256(low, _mm256_slli_epi16(bits, kShift));
}

// UnpackChunk on two chunks side by side (32 bytes of each plane, 256
// pixels), for processors with AVX2: each 128-bit lane does what UnpackChunk
// does for its 16 bytes, and the lanes' pixels are stored 128 apart.
__attribute__((target("avx2"))) void UnpackDoubleChunk(const uint8_t* plane0, const uint8_t* plane1,
                                                       const uint8_t* plane2, const uint8_t* plane3, uint8_t* out) {
    const __m256i p0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plane0));
    const __m256i p1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plane1));
    const __m256i p2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plane2));
    const __m256i p3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plane3));
    const __m256i m55 = _mm256_set1_epi8(0x55);
    const __m256i m33 = _mm256_set1_epi8(0x33);
    const __m256i m0F = _mm256_set1_epi8(0x0F);
    __m256i even01 = p0;
    __m256i odd01 = p1;
    __m256i even23 = p2;
    __m256i odd23 = p3;
    SwapBits256<1>(even01, odd01, m55);
    SwapBits256<1>(even23, odd23, m55);
    __m256i n74 = even01;
    __m256i n52 = even23;
    __m256i n63 = odd01;
    __m256i n41 = odd23;
    SwapBits256<2>(n74, n52, m33);
    SwapBits256<2>(n63, n41, m33);
    const __m256i a0 = _mm256_unpacklo_epi8(n41, n52);
    const __m256i a1 = _mm256_unpackhi_epi8(n41, n52);
    const __m256i b0 = _mm256_unpacklo_epi8(n63, n74);
    const __m256i b1 = _mm256_unpackhi_epi8(n63, n74);
    const __m256i quads[4] = {_mm256_unpacklo_epi16(a0, b0), _mm256_unpackhi_epi16(a0, b0),
                              _mm256_unpacklo_epi16(a1, b1), _mm256_unpackhi_epi16(a1, b1)};
    for (size_t i = 0; i < 4; ++i) {
        const __m256i first = _mm256_and_si256(_mm256_srli_epi32(quads[i], 4), m0F);
        const __m256i last = _mm256_and_si256(quads[i], m0F);
        const __m256i low = _mm256_unpacklo_epi32(first, last);
        const __m256i high = _mm256_unpackhi_epi32(first, last);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32 * i), _mm256_permute2x128_si256(low, high, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + kChunkPixels + 32 * i),
                            _mm256_permute2x128_si256(low, high, 0x31));
    }
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

// With avx2, 256 pixels at a time first while the row has them.
void DecodeRowBySse2(const uint8_t* row, const uint8_t* blockEnd, size_t planeBytes, int width, uint8_t* out,
                     [[maybe_unused]] bool avx2) {
    const size_t pixels = static_cast<size_t>(width);
    size_t byte = 0;
#if defined(TAVLO_UNPACK_AVX2)
    if (avx2) {
        for (; byte + 2 * kChunkBytes <= planeBytes && 8 * byte + 2 * kChunkPixels <= pixels; byte += 2 * kChunkBytes) {
            UnpackDoubleChunk(row + byte, row + planeBytes + byte, row + 2 * planeBytes + byte,
                              row + 3 * planeBytes + byte, out + 8 * byte);
        }
    }
#endif
    // Whole chunks straight from the planes into the row.
    for (; byte + kChunkBytes <= planeBytes && 8 * byte + kChunkPixels <= pixels; byte += kChunkBytes) {
        UnpackChunk(row + byte, row + planeBytes + byte, row + 2 * planeBytes + byte, row + 3 * planeBytes + byte,
                    out + 8 * byte);
    }
    if (byte == planeBytes) return;
    // The rest of the row through a chunk of its own, so that nothing past
    // the row's last pixel is written. Its plane bytes are read in place
    // while a full chunk of the last plane lies inside the block (the
    // bytes after a plane's row decode to pixels that are not kept).
    std::array<uint8_t, kChunkPixels> pixelsOut;
    const size_t count = pixels - 8 * byte;
    if (row + 3 * planeBytes + byte + kChunkBytes <= blockEnd) {
        UnpackChunk(row + byte, row + planeBytes + byte, row + 2 * planeBytes + byte, row + 3 * planeBytes + byte,
                    pixelsOut.data());
    } else {
        std::array<std::array<uint8_t, kChunkBytes>, 4> planes{};
        for (size_t plane = 0; plane < planes.size(); ++plane)
            std::memcpy(planes[plane].data(), row + plane * planeBytes + byte, planeBytes - byte);
        UnpackChunk(planes[0].data(), planes[1].data(), planes[2].data(), planes[3].data(), pixelsOut.data());
    }
    std::memcpy(out + 8 * byte, pixelsOut.data(), count);
}

#endif

// The fastest way this processor runs.
UnpackWay FastestUnpackWay() {
    for (const UnpackWay way : {UnpackWay::Avx2, UnpackWay::Sse2}) {
        if (CanUnpackBy(way)) return way;
    }
    return UnpackWay::Table;
}

}  // namespace

bool CanUnpackBy(UnpackWay way) {
    switch (way) {
        case UnpackWay::Table:
            return true;
        case UnpackWay::Sse2:
#if defined(__SSE2__)
            return true;
#else
            return false;
#endif
        case UnpackWay::Avx2:
#if defined(TAVLO_UNPACK_AVX2)
            return kHasAvx2;
#else
            return false;
#endif
    }
    return false;
}

void DecodeBlockRowsBy([[maybe_unused]] UnpackWay way, std::span<const uint8_t> block, int width, int rows,
                       uint8_t* out, size_t stride) {
    const size_t planeBytes = static_cast<size_t>(width + 7) / 8;
    const uint8_t* row = block.data() + 4;
#if defined(__SSE2__)
    if (way != UnpackWay::Table) {
        const uint8_t* end = block.data() + block.size();
        for (int y = 0; y < rows; ++y, row += 4 * planeBytes, out += stride)
            DecodeRowBySse2(row, end, planeBytes, width, out, way == UnpackWay::Avx2);
        return;
    }
#endif
    for (int y = 0; y < rows; ++y, row += 4 * planeBytes, out += stride) DecodeRowByTable(row, planeBytes, width, out);
}

void DecodeBlockRows(std::span<const uint8_t> block, int width, int rows, uint8_t* out, size_t stride) {
    static const UnpackWay fastest = FastestUnpackWay();
    DecodeBlockRowsBy(fastest, block, width, rows, out, stride);
}

uint16_t ImageSize(int left, int top, int right, int bottom) {
    const size_t columns = static_cast<size_t>(std::abs(right - left)) + 1;
    const size_t rows = static_cast<size_t>(std::abs(bottom - top)) + 1;
    const size_t bytes = 4 * ((columns + 7) / 8) * rows + 6;
    return bytes >= 65536 ? kImageSizeTooLarge : static_cast<uint16_t>(bytes);
}

size_t BlockLength(int width, int height) {
    return 4 * ((static_cast<size_t>(width) + 7) / 8) * static_cast<size_t>(height) + 6;
}

std::optional<BlockImage> BlockDimensions(std::span<const uint8_t> block) {
    if (block.size() < 4) return std::nullopt;
    BlockImage image;
    image.width = (block[0] | (block[1] << 8)) + 1;
    image.height = (block[2] | (block[3] << 8)) + 1;
    return image;
}

bool HoldsAllPixels(std::span<const uint8_t> block, const BlockImage& size) {
    return block.size() >= BlockLength(size.width, size.height) - 2;
}

std::optional<BlockImage> DecodeBlock(std::span<const uint8_t> block) {
    auto image = BlockDimensions(block);
    if (!image || !HoldsAllPixels(block, *image)) return std::nullopt;
    image->pixels.resize(static_cast<size_t>(image->width) * image->height);
    DecodeBlockRows(block, image->width, image->height, image->pixels.data(), static_cast<size_t>(image->width));
    return image;
}

std::vector<uint8_t> EncodeBlock(int width, int height, std::span<const uint8_t> pixels) {
    std::vector<uint8_t> block(BlockLength(width, height), 0);
    block[0] = static_cast<uint8_t>((width - 1) & 0xFF);
    block[1] = static_cast<uint8_t>((width - 1) >> 8);
    block[2] = static_cast<uint8_t>((height - 1) & 0xFF);
    block[3] = static_cast<uint8_t>((height - 1) >> 8);
    const size_t planeBytes = static_cast<size_t>(width + 7) / 8;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = block.data() + 4 + static_cast<size_t>(y) * planeBytes * 4;
        for (int x = 0; x < width; ++x) {
            const uint8_t color = pixels[static_cast<size_t>(y) * width + x];
            for (int plane = 0; plane < 4; ++plane) {
                if ((color >> plane) & 1U) row[plane * planeBytes + x / 8] |= static_cast<uint8_t>(0x80U >> (x % 8));
            }
        }
    }
    return block;
}

}  // namespace tavlo
