#pragma once
// The page being worked on: its FreeImage bitmap, sizes, resolution and two matrices of ink cells.
//
// Matrix convention (relied on by every reader of the page):
//   - one byte per cell, 1 = ink, 0 = paper; contiguous, indexed [y * PaddedWidth + x];
//   - column x = 0 is the left edge; row y = 0 is the BOTTOM scan line (FreeImage's storage order),
//     row PageHeight - 1 the top one;
//   - PaddedWidth = 8 * PagePitch columns, of which only 0..PageWidth-1 carry the page; the padding
//     columns are filled from the scan lines' padding bits and are never read.
// Page coordinates in box lists count rows from the top: T = PageHeight - y(lower edge),
// B = PageHeight - y(upper edge), so T >= B.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "imaging/ImageHandle.h"
#include "imaging/StackOrigin.h"

namespace tallyfox {

struct PageBitmap {
    ::tallyfox::ImageHandle ImageHandle;
    int32_t PageWidth = 0;
    int32_t PageHeight = 0;
    int16_t PagePitch = 0;
    int16_t PaddedWidth = 0;
    int16_t ImageDpiX = 0;
    int16_t ImageDpiY = 0;
    std::vector<uint8_t> InkMatrix;
    std::vector<uint8_t> WorkMatrix;
    StackOrigin Origin;  // the scanner stack the page was split from, if any
    // Set by the blank-form preparation when ImageHandle holds the normalised decode of a file that
    // detection reads as it stands: detection then takes that bitmap instead of decoding the file
    // again. Only valid while ImageHandle still holds DecodedBitmap; detection clears both.
    std::filesystem::path DecodedFile;
    const FIBITMAP* DecodedBitmap = nullptr;

    uint8_t Ink(int x, int y) const { return InkMatrix[static_cast<std::size_t>(y) * PaddedWidth + x]; }
    uint8_t Work(int x, int y) const { return WorkMatrix[static_cast<std::size_t>(y) * PaddedWidth + x]; }
    uint8_t& Ink(int x, int y) { return InkMatrix[static_cast<std::size_t>(y) * PaddedWidth + x]; }
    uint8_t& Work(int x, int y) { return WorkMatrix[static_cast<std::size_t>(y) * PaddedWidth + x]; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < PageWidth && y < PageHeight; }
};

// Takes the sizes of the one-bit bitmap in page.ImageHandle (PageWidth, PageHeight, PagePitch,
// PaddedWidth; Failure "Overflow" past 16 bits) and rebuilds InkMatrix from its bits: cell (8i + k, y)
// is ink exactly when bit 7 - k of byte i of scan line y is set (each byte is one 8-cell table copy).
void FillInkMatrix(PageBitmap& page);

// Checks the sizes of a page of `width` x `height` cells in scan lines `pitch` bytes long (Failure
// "Overflow" past 16 bits, `page` then unchanged) and sets PageWidth, PageHeight, PagePitch and
// PaddedWidth; the matrices are left as they are.
void TakePageSizes(PageBitmap& page, int32_t width, int32_t height, int32_t pitch);

// The same fill from raw scan lines, for callers that hold the bits themselves (tests, benches).
void FillInkMatrixFromBits(PageBitmap& page, const uint8_t* bits, int32_t width, int32_t height, int32_t pitch);

// Number of ink cells in the rectangle spanned by (xA, yA) and (xB, yB), clipped to the page;
// from WorkMatrix when useWork, else InkMatrix. Arguments are row, column, row, column.
int16_t CountInk(const PageBitmap& page, int16_t yA, int16_t xA, int16_t yB, int16_t xB, bool useWork);

}  // namespace tallyfox
