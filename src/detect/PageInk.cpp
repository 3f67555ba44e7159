// Reading the page's ink from whichever form the pipeline keeps.
#include "detect/PageInk.h"

#include <algorithm>

#include "app/Numbers.h"

namespace tallyfox {

// The source is chosen once, here: a null, wrongly shaped or empty packed form leaves packed_ null
// and reads go to the byte matrix. Only references and a pointer are kept, so page and packed ink
// must outlive the view.
PageInk::PageInk(const PageBitmap& page, bool work, const PackedInk* packed)
    : page_(page),
      work_(work),
      matrix_(work ? page.WorkMatrix : page.InkMatrix),
      packed_(packed && packed->SameShape(page.PageWidth, page.PageHeight) && !packed->Bits.empty() ? packed : nullptr) {}

bool PageInk::At(int x, int y) const {
    if (!page_.Contains(x, y)) return false;
    // Column 70, for example, is bit 6 of word 1.
    if (packed_) return (packed_->Row(y)[x >> 6] >> (x & 63)) & 1;
    const size_t at = static_cast<size_t>(y) * page_.PaddedWidth + x;
    // The size test makes an unfilled matrix read as paper.
    return at < matrix_.size() && matrix_[at] != 0;
}

int PageInk::RowCount(int y, int x0, int x1) const {
    if (packed_) return CountPacked(*packed_, y, x0, y, x1);
    if (matrix_.empty()) return 0;
    const uint8_t* row = matrix_.data() + static_cast<size_t>(y) * page_.PaddedWidth;
    int ink = 0;
    // Adds byte values, so the sum is a cell count as long as ink is stored as 1; the columns are
    // not clipped here.
    for (int x = x0; x <= x1; ++x) ink += row[x];
    return ink;
}

int16_t PageInk::Count(int16_t yA, int16_t xA, int16_t yB, int16_t xB) const {
    if (!packed_) return CountInk(page_, yA, xA, yB, xB, work_);
    return CheckedInt16(CountPacked(*packed_, yA, xA, yB, xB));
}

}  // namespace tallyfox
