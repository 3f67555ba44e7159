// Line segments. The matrices are row-major byte arrays, so the column passes walk the page row by
// row and keep one small state per column (current and longest run, start of the open run); each
// column's cells still see exactly the sequence a walk up that column would, so the results equal
// those of column-by-column scans. Vertical runs are collected in row order and then placed column
// by column with a stable counting sort, giving the order of a column-by-column scan.
#include "detect/LineSegments.h"

#include <algorithm>
#include <cstring>

namespace tallyfox {

namespace {

LineSeg MakeSegment(int x1, int y1, int x2, int y2, int16_t orient) {
    LineSeg seg;
    seg.X1 = static_cast<int16_t>(x1);
    seg.Y1 = static_cast<int16_t>(y1);
    seg.X2 = static_cast<int16_t>(x2);
    seg.Y2 = static_cast<int16_t>(y2);
    seg.Orient = orient;
    seg.RunLength = static_cast<int16_t>(orient == kHorizontal ? x2 - x1 : y2 - y1);
    return seg;
}

bool Word64IsZero(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w == 0;
}

bool Words64Equal(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, 8) == 0; }

// 32 paper cells from p on.
bool Block32IsZero(const uint8_t* p) {
    uint64_t w[4];
    std::memcpy(w, p, sizeof w);
    return (w[0] | w[1] | w[2] | w[3]) == 0;
}

// Horizontal runs of one row with a length inside [minLen, maxLen], appended in scan order.
void RowRuns(const uint8_t* row, int width, int y, int minLen, int maxLen, std::vector<LineSeg>& out) {
    int x = 0;
    while (x < width) {
        if (x + 32 <= width && Block32IsZero(row + x)) {
            x += 32;
            continue;
        }
        if (x + 8 <= width && Word64IsZero(row + x)) {
            x += 8;
            continue;
        }
        if (!row[x]) {
            ++x;
            continue;
        }
        const int s = x;
        while (x < width && row[x]) ++x;
        const int len = x - s;
        if (len >= minLen && len <= maxLen) out.push_back(MakeSegment(s, y, x, y, kHorizontal));
    }
}

struct ColumnRun {
    int16_t x;
    int16_t s;
    int16_t e;
};

// Vertical runs of the unflagged columns with a length inside [minLen, maxLen], column by column
// from the left and upward within a column.
void ColumnRuns(const PageBitmap& page, const std::vector<uint8_t>& colNoLine, int minLen, int maxLen,
                std::vector<LineSeg>& out) {
    const int width = page.PageWidth;
    const int height = page.PageHeight;
    if (width <= 0 || height <= 0) return;
    std::vector<uint8_t> open(static_cast<size_t>(width) + 8, 0);  // the previous row's cells
    std::vector<int16_t> start(width, 0);
    std::vector<ColumnRun> runs;
    auto close = [&](int x, int e) {
        const int len = e - start[x];
        if (!colNoLine[x] && len >= minLen && len <= maxLen)
            runs.push_back({static_cast<int16_t>(x), start[x], static_cast<int16_t>(e)});
    };
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = page.InkMatrix.data() + static_cast<size_t>(y) * page.PaddedWidth;
        int x = 0;
        while (x < width) {
            if (x + 32 <= width && std::memcmp(row + x, open.data() + x, 32) == 0) {
                x += 32;
                continue;
            }
            if (x + 8 <= width && Words64Equal(row + x, open.data() + x)) {
                x += 8;
                continue;
            }
            const uint8_t c = row[x];
            if (c != open[x]) {
                if (c) start[x] = static_cast<int16_t>(y);
                else close(x, y);
                open[x] = c;
            }
            ++x;
        }
    }
    for (int x = 0; x < width; ++x)
        if (open[x]) close(x, height);
    // Stable counting sort by column.
    std::vector<int> first(static_cast<size_t>(width) + 1, 0);
    for (const ColumnRun& r : runs) ++first[r.x + 1];
    for (int x = 0; x < width; ++x) first[x + 1] += first[x];
    std::vector<ColumnRun> sorted(runs.size());
    for (const ColumnRun& r : runs) sorted[first[r.x]++] = r;
    out.reserve(out.size() + sorted.size());
    for (const ColumnRun& r : sorted) out.push_back(MakeSegment(r.x, r.s, r.x, r.e, kVertical));
}

void HorizontalRuns(const PageBitmap& page, const std::vector<uint8_t>& rowNoLine, int minLen, int maxLen,
                    std::vector<LineSeg>& out) {
    for (int y = 0; y < page.PageHeight; ++y) {
        if (rowNoLine[y]) continue;
        RowRuns(page.InkMatrix.data() + static_cast<size_t>(y) * page.PaddedWidth, page.PageWidth, y, minLen, maxLen,
                out);
    }
}

// Sets (value 1) or clears (value 0) the cells a long line covers: its run plus the cell after it,
// clipped to the page.
void PaintLine(PageBitmap& page, std::vector<uint8_t>& matrix, const LineSeg& line, uint8_t value) {
    if (line.Orient == kHorizontal) {
        const int last = std::min<int>(page.PageWidth - 1, line.X2);
        uint8_t* row = matrix.data() + static_cast<size_t>(line.Y1) * page.PaddedWidth;
        for (int x = line.X1; x <= last; ++x) row[x] = value;
    } else {
        const int last = std::min<int>(page.PageHeight - 1, line.Y2);
        for (int y = line.Y1; y <= last; ++y) matrix[static_cast<size_t>(y) * page.PaddedWidth + line.X1] = value;
    }
}

constexpr int kNoUpperLimit = 1 << 30;

// One cell of the column pass of bridging: fills the cell between two ink cells and moves the
// column's run on.
inline void ColumnStep(const uint8_t* __restrict below, uint8_t* __restrict here, const uint8_t* __restrict above,
                       int16_t* __restrict cur, int16_t* __restrict lng, int x) {
    const uint8_t b = below[x];
    here[x] = static_cast<uint8_t>(here[x] | (b & above[x]));
    const int16_t mask = static_cast<int16_t>(-static_cast<int16_t>(b));
    const int16_t c = cur[x];
    lng[x] = std::max<int16_t>(lng[x], static_cast<int16_t>(c & ~mask));
    cur[x] = static_cast<int16_t>((c + 1) & mask);
}

}  // namespace

namespace {

// The row pass of bridging on row y; returns the longest closed run.
int BridgeRow(uint8_t* row, int width) {
    int current = 0;
    int longest = 0;
    for (int p = 1; p <= width - 2; ++p) {
        // Paper cells from p - 1 on: the next 32 (or 8) steps only close the current run.
        if (p + 31 <= width - 2 && Block32IsZero(row + p - 1)) {
            longest = std::max(longest, current);
            current = 0;
            p += 31;
            continue;
        }
        if (p + 7 <= width - 2 && Word64IsZero(row + p - 1)) {
            longest = std::max(longest, current);
            current = 0;
            p += 7;
            continue;
        }
        if (row[p - 1]) {
            if (row[p + 1]) row[p] = 1;
            ++current;
        } else {
            longest = std::max(longest, current);
            current = 0;
        }
    }
    return longest;
}

}  // namespace

void BridgeGaps(PageBitmap& page, DetectionState& state) {
    const int width = page.PageWidth;
    const int height = page.PageHeight;
    state.RowNoLine.assign(std::max(height, 0), 0);
    state.ColNoLine.assign(std::max<int>(page.PaddedWidth, 0), 0);
    const int rowLimit = state.limits.BoxMinWidth - 6;
    const int colLimit = state.limits.BoxMinHeight - 6;
    auto rowPass = [&](int y) {
        uint8_t* row = page.InkMatrix.data() + static_cast<size_t>(y) * page.PaddedWidth;
        if (BridgeRow(row, width) < rowLimit) state.RowNoLine[y] = 1;
    };
    if (width <= 0) {
        for (int y = 0; y < height; ++y) rowPass(y);
        return;
    }

    // The row pass of row p + 1 runs just before the column pass reaches row p: a row is bridged
    // along its length before any column step reads or changes it, and the column steps still go
    // upward with every row behind them finished, so this single sweep gives what a row pass over
    // the whole page followed by a column pass gives, with three rows in cache instead of two sweeps.
    // Per column: under ink the run grows, under paper it closes into the longest run and
    // restarts. Cells hold 0 or 1, so this needs no branch; eight columns with paper below and no
    // open run are passed over at once, since nothing in them would change.
    std::vector<int16_t> current(width, 0);
    std::vector<int16_t> longest(width, 0);
    for (int y = 0; y < std::min(height, 2); ++y) rowPass(y);
    for (int p = 1; p <= height - 2; ++p) {
        rowPass(p + 1);
        // Three different rows and two state arrays: nothing overlaps.
        const uint8_t* __restrict below = page.InkMatrix.data() + static_cast<size_t>(p - 1) * page.PaddedWidth;
        uint8_t* __restrict here = page.InkMatrix.data() + static_cast<size_t>(p) * page.PaddedWidth;
        const uint8_t* __restrict above = page.InkMatrix.data() + static_cast<size_t>(p + 1) * page.PaddedWidth;
        int16_t* __restrict cur = current.data();
        int16_t* __restrict lng = longest.data();
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            uint64_t inkBelow, run0, run1;
            std::memcpy(&inkBelow, below + x, 8);
            std::memcpy(&run0, cur + x, 8);
            std::memcpy(&run1, cur + x + 4, 8);
            if ((inkBelow | run0 | run1) == 0) continue;
            for (int k = 0; k < 8; ++k) ColumnStep(below, here, above, cur, lng, x + k);
        }
        for (; x < width; ++x) ColumnStep(below, here, above, cur, lng, x);
    }
    for (int x = 0; x < width; ++x)
        if (longest[x] < colLimit) state.ColNoLine[x] = 1;
}

void MaskLongLines(PageBitmap& page, DetectionState& state) {
    state.SegmentList.clear();
    HorizontalRuns(page, state.RowNoLine, state.limits.BoxMaxWidth + 4, kNoUpperLimit, state.SegmentList);
    ColumnRuns(page, state.ColNoLine, state.limits.BoxMaxHeight + 4, kNoUpperLimit, state.SegmentList);
    state.LongLineList = state.SegmentList;
    for (const LineSeg& line : state.LongLineList) PaintLine(page, page.WorkMatrix, line, 0);
    page.InkMatrix = page.WorkMatrix;
}

void FindLines(PageBitmap& page, DetectionState& state) {
    state.SegmentList.clear();
    HorizontalRuns(page, state.RowNoLine, state.limits.BoxMinWidth - 3, state.limits.BoxMaxWidth, state.SegmentList);
    ColumnRuns(page, state.ColNoLine, state.limits.BoxMinHeight - 3, state.limits.BoxMaxHeight, state.SegmentList);
}

void RestoreLongLines(PageBitmap& page, DetectionState& state) {
    page.WorkMatrix = page.InkMatrix;
    for (const LineSeg& line : state.LongLineList) PaintLine(page, page.WorkMatrix, line, 1);
}

}  // namespace tallyfox
