#pragma once
// A grid over the start points of segments, for the searches that only care about segments whose
// start lies near a given point. A query returns the indices of the grid cells around the point (a
// superset of the segments in reach) in descending list order, so a search over them visits the
// candidates in the same order as a backward scan over the whole list.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "detect/Common.h"
#include "detect/DetectionState.h"

namespace tallyfox {

class SegmentGrid {
public:
    // Indexes segs[0 .. count - 1], only those of orientation `orient` (any when orient < 0), by
    // their start point (X1, Y1), or by their end point (X2, Y2) when byEnd.
    SegmentGrid(const std::vector<LineSeg>& segs, int count, int orient, int cellW, int cellH, bool byEnd = false);

    // The cell size for a reach, or one cell for the whole list when the index is off.
    static int CellFor(int reach, bool useIndex) { return useIndex ? reach : kWholeList; }
    static constexpr int kWholeList = 1 << 28;

    // Indices of the indexed segments whose indexed point may lie within dx columns and dy rows of (x, y),
    // descending, or in no particular order when !descending. dx and dy must not exceed the cell size.
    void Near(int x, int y, int dx, int dy, std::vector<int>& out, bool descending = true) const;

    // Calls f(index) for the same indices as Near, in no particular order, without collecting them.
    template <class F>
    void Visit(int x, int y, int dx, int dy, F&& f) const {
        int c0, c1, r0, r1;
        Range(x, y, dx, dy, c0, c1, r0, r1);
        for (int r = r0; r <= r1; ++r) {
            const std::size_t row = static_cast<std::size_t>(r) * cols_;
            for (int i = first_[row + c0], end = first_[row + c1 + 1]; i < end; ++i) f(items_[i]);
        }
    }

private:
    std::size_t Cell(int x, int y) const;
    // The columns c0 .. c1 and rows r0 .. r1 of the cells within dx and dy of (x, y).
    void Range(int x, int y, int dx, int dy, int& c0, int& c1, int& r0, int& r1) const {
        c0 = std::max(0, FloorDiv(x - dx, cellW_));
        c1 = std::min(cols_ - 1, FloorDiv(x + dx, cellW_));
        r0 = std::max(0, FloorDiv(y - dy, cellH_));
        r1 = std::min(rows_ - 1, FloorDiv(y + dy, cellH_));
    }
    int cellW_;
    int cellH_;
    int cols_ = 1;
    int rows_ = 1;
    std::vector<int> first_;
    std::vector<int> items_;
};

}  // namespace tallyfox
