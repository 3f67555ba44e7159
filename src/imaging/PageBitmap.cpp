#include "imaging/PageBitmap.h"

#include <FreeImage.h>

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/Failure.h"
#include "app/Numbers.h"

namespace tallyfox {
namespace {

// The eight cells of each byte value: cell k is bit 7 - k, so a set byte becomes one 8-byte copy.
constexpr std::array<std::array<uint8_t, 8>, 256> CellsOfEveryByte() {
    std::array<std::array<uint8_t, 8>, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        for (int k = 0; k < 8; ++k) table[byte][k] = static_cast<uint8_t>((byte >> (7 - k)) & 1);
    return table;
}
constexpr auto kCellsOfByte = CellsOfEveryByte();

}  // namespace

void ImageHandle::reset(FIBITMAP* bitmap) {
    if (bitmap_ && bitmap_ != bitmap) FreeImage_Unload(bitmap_);
    bitmap_ = bitmap;
}

void TakePageSizes(PageBitmap& page, int32_t width, int32_t height, int32_t pitch) {
    CheckedInt16(width);
    CheckedInt16(height);
    const int16_t paddedWidth = CheckedInt16(8LL * pitch);
    page.PageWidth = width;
    page.PageHeight = height;
    page.PagePitch = static_cast<int16_t>(pitch);
    page.PaddedWidth = paddedWidth;
}

void FillInkMatrixFromBits(PageBitmap& page, const uint8_t* bits, int32_t width, int32_t height, int32_t pitch) {
    // Sizes are checked before anything is allocated, so a page beyond 16 bits leaves the old
    // matrix as it was.
    TakePageSizes(page, width, height, pitch);
    const int16_t paddedWidth = page.PaddedWidth;
    std::vector<uint8_t>& matrix = page.InkMatrix;
    const size_t cells = static_cast<size_t>(paddedWidth) * height;
    if (cells == 0) {
        matrix.clear();
        return;
    }
    // Every cell is written below, from its byte's row of the table (zero bytes give paper), so
    // nothing is cleared first: the rows that lie within the old matrix are overwritten where they
    // are, and the others are made in a spare row and appended to storage reserved for them (a
    // matrix grown by resizing would have its new part filled with zeros first). The old cells
    // are not kept when the matrix needs larger storage.
    if (matrix.capacity() < cells) {
        std::vector<uint8_t> fresh;
        fresh.reserve(cells);
        matrix.swap(fresh);
    }
    const int32_t inPlace = static_cast<int32_t>(std::min(matrix.size(), cells) / paddedWidth);
    matrix.resize(static_cast<size_t>(inPlace) * paddedWidth);
    std::vector<uint8_t> spare(inPlace < height ? static_cast<size_t>(paddedWidth) : 0);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* line = bits + static_cast<size_t>(y) * pitch;
        uint8_t* row = y < inPlace ? matrix.data() + static_cast<size_t>(y) * paddedWidth : spare.data();
        int32_t i = 0;
#if defined(__SSE2__)
        // Two bytes' cells at a time, in one 16-byte store.
        for (; i + 2 <= pitch; i += 2) {
            const __m128i two = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(kCellsOfByte[line[i]].data())),
                                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kCellsOfByte[line[i + 1]].data())));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 8 * i), two);
        }
#endif
        for (; i < pitch; ++i) std::memcpy(row + 8 * i, kCellsOfByte[line[i]].data(), 8);
        if (y >= inPlace) matrix.insert(matrix.end(), spare.begin(), spare.end());
    }
}

void FillInkMatrix(PageBitmap& page) {
    FIBITMAP* dib = page.ImageHandle.get();
    if (!dib) throw Failure("No page image is loaded.");
    if (FreeImage_GetBPP(dib) != 1) throw Failure("The page image is not one bit per pixel.");
    FillInkMatrixFromBits(page, FreeImage_GetBits(dib), static_cast<int32_t>(FreeImage_GetWidth(dib)),
                          static_cast<int32_t>(FreeImage_GetHeight(dib)), static_cast<int32_t>(FreeImage_GetPitch(dib)));
}

int16_t CountInk(const PageBitmap& page, int16_t yA, int16_t xA, int16_t yB, int16_t xB, bool useWork) {
    const int y0 = std::max<int>(0, std::min(yA, yB));
    const int y1 = std::min<int>(page.PageHeight - 1, std::max(yA, yB));
    const int x0 = std::max<int>(0, std::min(xA, xB));
    const int x1 = std::min<int>(page.PageWidth - 1, std::max(xA, xB));
    const std::vector<uint8_t>& m = useWork ? page.WorkMatrix : page.InkMatrix;
    if (y0 > y1 || x0 > x1 || m.empty()) return 0;
    int count = 0;
    for (int y = y0; y <= y1; ++y) {
        const uint8_t* row = m.data() + static_cast<size_t>(y) * page.PaddedWidth;
        for (int x = x0; x <= x1; ++x) count += row[x];
    }
    return CheckedInt16(count);
}

}  // namespace tallyfox
