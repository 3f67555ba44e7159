#pragma once
// The ink the stages after the line segments read: one of the page's byte matrices (InkMatrix or
// WorkMatrix), or its packed form when the pipeline keeps only that. A page converts to the view of
// its InkMatrix, so the stages can be called on a page whose matrices are filled.
#include <cstdint>
#include <vector>

#include "detect/PackedInk.h"
#include "imaging/PageBitmap.h"

namespace tallyfox {

class PageInk {
public:
    PageInk(const PageBitmap& page) : PageInk(page, false, nullptr) {}  // NOLINT: implicit by design
    // The page's ink: `packed` (state.Ink) when it has the page's shape and bits, else InkMatrix.
    static PageInk Ink(const PageBitmap& page, const PackedInk& packed) { return {page, false, &packed}; }
    // The work matrix: `packed` (state.WorkInk) when it has the page's shape and bits, else WorkMatrix.
    static PageInk Work(const PageBitmap& page, const PackedInk& packed) { return {page, true, &packed}; }

    int32_t Width() const { return page_.PageWidth; }
    int32_t Height() const { return page_.PageHeight; }
    // Whether cell (x, y) is ink; cells off the page are paper.
    bool At(int x, int y) const;
    // The ink cells of row y from column x0 to x1 (inclusive, x0 <= x1, both on the page).
    int RowCount(int y, int x0, int x1) const;
    // The ink cells of the rectangle spanned by (xA, yA) and (xB, yB), clipped to the page, as
    // CountInk counts them (Failure "Overflow" past 16 bits). Arguments are row, column, row, column.
    int16_t Count(int16_t yA, int16_t xA, int16_t yB, int16_t xB) const;

private:
    PageInk(const PageBitmap& page, bool work, const PackedInk* packed);

    const PageBitmap& page_;
    bool work_;
    const std::vector<uint8_t>& matrix_;
    const PackedInk* packed_;
};

}  // namespace tallyfox
