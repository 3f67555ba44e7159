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
    std::vector<int> cellOf(std::max(count, 0), -1);
    for (int i = 0; i < count; ++i)
        if (indexed(i)) ++first_[(cellOf[i] = static_cast<int>(Cell(px(i), py(i)))) + 1];
    for (size_t c = 1; c < first_.size(); ++c) first_[c] += first_[c - 1];
    items_.resize(first_.back());
    std::vector<int> fill(first_.begin(), first_.end() - 1);
    for (int i = 0; i < count; ++i)
        if (cellOf[i] >= 0) items_[fill[cellOf[i]]++] = i;
}

std::size_t SegmentGrid::Cell(int x, int y) const {
    // Coordinates never go below 0 on a page; clamp so that a stray value still lands in a cell.
    return static_cast<size_t>(std::max(y, 0) / cellH_) * cols_ + std::max(x, 0) / cellW_;
}

void SegmentGrid::Near(int x, int y, int dx, int dy, std::vector<int>& out, bool descending) const {
    out.clear();
    int c0, c1, r0, r1;
    Range(x, y, dx, dy, c0, c1, r0, r1);
    // The cells of one grid row lie next to each other in items_.
    for (int r = r0; r <= r1; ++r) {
        const size_t row = static_cast<size_t>(r) * cols_;
        if (c0 <= c1) out.insert(out.end(), items_.begin() + first_[row + c0], items_.begin() + first_[row + c1 + 1]);
    }
    if (descending) std::sort(out.begin(), out.end(), std::greater<int>());
}

}  // namespace tallyfox
