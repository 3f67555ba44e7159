// Packing a byte matrix: 16 cells at a time are compared with zero and their sign bits gathered
// (SSE2 where the compiler offers it, otherwise one cell at a time); the cells past the width are
// never read.
#include "detect/PackedInk.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tallyfox {

namespace {

uint64_t PackCells(const uint8_t* p, int count) {
    uint64_t w = 0;
    for (int i = 0; i < count; ++i) w |= static_cast<uint64_t>(p[i] != 0) << i;
    return w;
}

#if defined(__SSE2__)
uint64_t Pack64(const uint8_t* p) {
    const __m128i zero = _mm_setzero_si128();
    uint64_t w = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const uint32_t paper = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)));
        w |= static_cast<uint64_t>(~paper & 0xFFFFu) << (16 * i);
    }
    return w;
}
#else
uint64_t Pack64(const uint8_t* p) { return PackCells(p, 64); }
#endif

// The set bits of w. Without the processor's population count in the build, std::popcount is a
// library call; these few shifts and adds are faster than that call.
inline int Bits(uint64_t w) {
#if defined(__POPCNT__)
    return std::popcount(w);
#else
    w = w - ((w >> 1) & 0x5555555555555555ULL);
    w = (w & 0x3333333333333333ULL) + ((w >> 2) & 0x3333333333333333ULL);
    w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((w * 0x0101010101010101ULL) >> 56);
#endif
}

}  // namespace

void PackMatrix(const uint8_t* matrix, int stride, int width, int height, PackedInk& out) {
    out.Width = width > 0 ? width : 0;
    out.Height = height > 0 ? height : 0;
    out.Words = (out.Width + 63) / 64;
    out.Bits.resize(static_cast<std::size_t>(out.Words) * out.Height);
    const int full = out.Width / 64;
    for (int y = 0; y < out.Height; ++y) {
        const uint8_t* cells = matrix + static_cast<std::size_t>(y) * stride;
        uint64_t* row = out.Row(y);
        for (int j = 0; j < full; ++j) row[j] = Pack64(cells + 64 * j);
        if (full < out.Words) row[full] = PackCells(cells + 64 * full, out.Width - 64 * full);
    }
}

int CountPacked(const PackedInk& ink, int yA, int xA, int yB, int xB) {
    const int y0 = std::max(0, std::min(yA, yB));
    const int y1 = std::min(ink.Height - 1, std::max(yA, yB));
    const int x0 = std::max(0, std::min(xA, xB));
    const int x1 = std::min(ink.Width - 1, std::max(xA, xB));
    if (y0 > y1 || x0 > x1) return 0;
    const int j0 = x0 >> 6;
    const int j1 = x1 >> 6;
    int count = 0;
    if (x0 == x1) {
        // One column: one bit of each row.
        const int k = x0 & 63;
        for (int y = y0; y <= y1; ++y) count += static_cast<int>((ink.Row(y)[j0] >> k) & 1);
        return count;
    }
    const uint64_t first = ~uint64_t{0} << (x0 & 63);
    const uint64_t last = ~uint64_t{0} >> (63 - (x1 & 63));
    for (int y = y0; y <= y1; ++y) {
        const uint64_t* row = ink.Row(y);
        if (j0 == j1) {
            count += Bits(row[j0] & first & last);
            continue;
        }
        count += Bits(row[j0] & first);
        for (int j = j0 + 1; j < j1; ++j) count += Bits(row[j]);
        count += Bits(row[j1] & last);
    }
    return count;
}

}  // namespace tallyfox
