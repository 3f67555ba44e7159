#pragma once
// Packed ink: a page matrix held as one bit per cell, 64 cells to a word, so that the line-segment
// passes can treat 64 columns at once. Bit k of word j of a row is column 64 j + k; the bits of
// columns at or past the page width are always 0. Runs and single cells are read back with
// bit scans (count of trailing zeros), so a pass costs little more than one read of the bits.
#include <bit>
#include <cstdint>
#include <vector>

#include "imaging/PackedRows.h"  // PackedInk

namespace tallyfox {

// The cells 0 .. width - 1 of each of the height rows of a byte matrix with rows `stride` apart;
// any non-zero byte is ink.
void PackMatrix(const uint8_t* matrix, int stride, int width, int height, PackedInk& out);

// The set cells of the rectangle of columns xA .. xB and rows yA .. yB (inclusive, either order),
// clipped to the page.
int CountPacked(const PackedInk& ink, int yA, int xA, int yB, int xB);

// Calls f(s, e) for every maximal run of set bits s .. e - 1 among the first nbits bits of a row,
// left to right; bits at or past nbits count as clear.
template <class F>
void ForEachRun(const uint64_t* words, int nbits, F&& f) {
    if (nbits <= 0) return;
    const int last = (nbits - 1) >> 6;
    const uint64_t lastMask = ~uint64_t{0} >> (63 - ((nbits - 1) & 63));
    auto word = [&](int j) { return j == last ? words[j] & lastMask : words[j]; };
    int j = 0;
    uint64_t w = word(0);  // the bits of word j not yet looked at
    for (;;) {
        while (w == 0) {
            if (++j > last) return;
            w = word(j);
        }
        const int s = 64 * j + std::countr_zero(w);
        uint64_t gaps = ~word(j) & (~uint64_t{0} << (s & 63));
        while (gaps == 0) {
            if (++j > last) {
                f(s, nbits);  // the run reaches the last bit
                return;
            }
            gaps = ~word(j);
        }
        const int e = 64 * j + std::countr_zero(gaps);
        f(s, e);
        w = word(j) & (~uint64_t{0} << (e & 63));
    }
}

// Calls f(k) for every set bit k of w, lowest first.
template <class F>
inline void ForEachBit(uint64_t w, F&& f) {
    while (w) {
        f(std::countr_zero(w));
        w &= w - 1;
    }
}

}  // namespace tallyfox
