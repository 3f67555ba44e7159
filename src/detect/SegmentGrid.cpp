// The start-point grid: a counting sort of segment indices by grid cell; cells are at least as
// large as the reach of a query, so the 3 x 3 cells around a point hold every candidate.
#include "detect/SegmentGrid.h"

#include <algorithm>
#include <functional>

#include "detect/Common.h"

namespace tallyfox {

SegmentGrid::SegmentGrid(const std::vector<LineSeg>& segs, int count, int orient, int cellW, int cellH, bool byEnd)
    : cellW_(std::max(cellW, 1)), cellH_(std::max(cellH, 1)) {
    auto indexed = [&](int i) { return orient < 0 || segs[i].Orient == orient; };
    auto px = [&](int i) { return byEnd ? segs[i].X2 : segs[i].X1; };
    auto py = [&](int i) { return byEnd ? segs[i].Y2 : segs[i].Y1; };
    int maxX = 0;
    int maxY = 0;
    for (int i = 0; i < count; ++i) {
        maxX = std::max<int>(maxX, px(i));
        maxY = std::max<int>(maxY, py(i));
    }
    cols_ = maxX / cellW_ + 1;
    rows_ = maxY / cellH_ + 1;
    first_.assign(static_cast<size_t>(cols_) * rows_ + 1, 0);
    for (int i = 0; i < count; ++i)
        if (indexed(i)) ++first_[Cell(px(i), py(i)) + 1];
    for (size_t c = 1; c < first_.size(); ++c) first_[c] += first_[c - 1];
    items_.resize(first_.back());
    std::vector<int> fill(first_.begin(), first_.end() - 1);
    for (int i = 0; i < count; ++i)
        if (indexed(i)) items_[fill[Cell(px(i), py(i))]++] = i;
}

std::size_t SegmentGrid::Cell(int x, int y) const {
    // Coordinates never go below 0 on a page; clamp so that a stray value still lands in a cell.
    return static_cast<size_t>(std::max(y, 0) / cellH_) * cols_ + std::max(x, 0) / cellW_;
}

void SegmentGrid::Near(int x, int y, int dx, int dy, std::vector<int>& out, bool descending) const {
    out.clear();
    const int c0 = std::max(0, FloorDiv(x - dx, cellW_));
    const int c1 = std::min(cols_ - 1, FloorDiv(x + dx, cellW_));
    const int r0 = std::max(0, FloorDiv(y - dy, cellH_));
    const int r1 = std::min(rows_ - 1, FloorDiv(y + dy, cellH_));
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const size_t cell = static_cast<size_t>(r) * cols_ + c;
            out.insert(out.end(), items_.begin() + first_[cell], items_.begin() + first_[cell + 1]);
        }
    if (descending) std::sort(out.begin(), out.end(), std::greater<int>());
}

}  // namespace tallyfox
