#pragma once
// A one-bit page read straight into packed rows: 64 cells to a 64-bit word, cell x of row y being
// bit x & 63 of word x >> 6 of that row, the bits past the width clear. Rows count from the bottom
// as in the page's matrices (PageBitmap.h), and a cell is ink exactly when the matrix fill would
// make it ink; the byte matrix is never made, so a page costs one bit per cell instead of a byte.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/ImageHandle.h"
#include "imaging/PageBitmap.h"

namespace tallyfox {

// What a decoded bitmap is to detection, which reads only standard bitmaps of one bit per pixel.
enum class OneBitCheck { NotABitmap, MoreThanOneBit, OneBit };
OneBitCheck CheckOneBit(const ImageHandle& bitmap);

// Rows of packed cells: `Words` words per row, `Height` rows (detection's passes work on them too,
// detect/PackedInk.h).
struct PackedInk {
    int Width = 0;
    int Height = 0;
    int Words = 0;  // words per row
    std::vector<uint64_t> Bits;

    uint64_t* Row(int y) { return Bits.data() + static_cast<std::size_t>(y) * Words; }
    const uint64_t* Row(int y) const { return Bits.data() + static_cast<std::size_t>(y) * Words; }
    bool SameShape(int width, int height) const { return Width == width && Height == height; }
};

// The scan lines `bits` (rows `pitch` bytes apart, bottom row first, bit 7 of a byte the leftmost
// cell) packed; the page's sizes are taken first (TakePageSizes).
PackedInk PackRowsFromBits(PageBitmap& page, const uint8_t* bits, int32_t width, int32_t height, int32_t pitch);

// The same from the one-bit bitmap in page.ImageHandle (Failure when there is none or it is not
// one bit per pixel).
PackedInk PackPageRows(PageBitmap& page);

}  // namespace tallyfox
