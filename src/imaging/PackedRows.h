#pragma once
// A one-bit page read straight into packed rows: 64 cells to a 64-bit word, cell x of row y being
// bit x & 63 of word x >> 6 of that row, the bits past the width clear. Rows count from the bottom
// as in the page's matrices (PageBitmap.h), and a cell is ink exactly when the matrix fill would
// make it ink; the byte matrix is never made, so a page costs one bit per cell instead of a byte.
#include <cstdint>
#include <vector>

#include "imaging/ImageHandle.h"
#include "imaging/PageBitmap.h"

namespace tallyfox {

// What a decoded bitmap is to detection, which reads only standard bitmaps of one bit per pixel.
enum class OneBitCheck { NotABitmap, MoreThanOneBit, OneBit };
OneBitCheck CheckOneBit(const ImageHandle& bitmap);

// Rows of packed cells: `Words` words per row, `Height` rows.
struct PackedRows {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Words = 0;
    std::vector<uint64_t> Bits;
};

// The scan lines `bits` (rows `pitch` bytes apart, bottom row first, bit 7 of a byte the leftmost
// cell) packed; the page's sizes are taken first (TakePageSizes).
PackedRows PackRowsFromBits(PageBitmap& page, const uint8_t* bits, int32_t width, int32_t height, int32_t pitch);

// The same from the one-bit bitmap in page.ImageHandle (Failure when there is none or it is not
// one bit per pixel).
PackedRows PackPageRows(PageBitmap& page);

}  // namespace tallyfox
