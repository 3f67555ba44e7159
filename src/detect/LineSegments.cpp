// Line segments, on packed ink (one bit per cell, PackedInk.h). Bridging needs no scan order: a
// cell is filled exactly when it holds no ink and both neighbours along the pass do (a filled
// cell always has an ink cell after it, so a fill never enables the next one), so the row pass is
// R = I | (I shifted left & I shifted right) and the column pass F = R | (row below & row above),
// 64 cells a word. The longest-run flags come from the runs of R in each row and from a sweep up
// the rows of F that notes, per column, where the open run started (cells change only where a row
// differs from the one below). Runs are read with bit scans; vertical ones come out of the same
// kind of sweep in row order and are placed column by column with a stable counting sort, the
// order of a column-by-column scan. Only the cells that change are written back to the byte
// matrices.
#include "detect/LineSegments.h"

#include <algorithm>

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

void Pack(const PageBitmap& page, const std::vector<uint8_t>& matrix, PackedInk& out) {
    PackMatrix(matrix.data(), page.PaddedWidth, page.PageWidth, page.PageHeight, out);
}

// Sets the cells of `matrix` whose bit is set in `now` and clear in `was` to `value`.
void WriteChanges(const PackedInk& now, const PackedInk& was, int stride, std::vector<uint8_t>& matrix, uint8_t value) {
    for (int y = 0; y < now.Height; ++y) {
        const uint64_t* a = now.Row(y);
        const uint64_t* b = was.Row(y);
        uint8_t* row = matrix.data() + static_cast<size_t>(y) * stride;
        for (int j = 0; j < now.Words; ++j) ForEachBit(a[j] & ~b[j], [&](int k) { row[64 * j + k] = value; });
    }
}

// True when the first n bits of a row hold a run of at least minLen set bits that a clear bit
// among those n ends.
bool HasClosedRun(const uint64_t* row, int n, int minLen) {
    bool found = false;
    ForEachRun(row, n, [&](int s, int e) { found = found || (e < n && e - s >= minLen); });
    return found;
}

// Both bridging passes from `in` into `out`, and the flags. A row (column) is flagged when its
// longest run closed within cells 0 .. width - 3 (rows 0 .. height - 3) is shorter than the limit.
void BridgePacked(const PackedInk& in, PackedInk& out, int rowLimit, int colLimit, std::vector<uint8_t>& rowNoLine,
                  std::vector<uint8_t>& colNoLine) {
    const int width = in.Width;
    const int height = in.Height;
    const int words = in.Words;
    out.Width = width;
    out.Height = height;
    out.Words = words;
    out.Bits.resize(in.Bits.size());
    // Rows: bits past the width are clear, so neither column 0 nor column width - 1 is filled.
    for (int y = 0; y < height; ++y) {
        const uint64_t* i = in.Row(y);
        uint64_t* r = out.Row(y);
        for (int j = 0; j < words; ++j) {
            const uint64_t left = (i[j] << 1) | (j > 0 ? i[j - 1] >> 63 : 0);
            const uint64_t right = (i[j] >> 1) | (j + 1 < words ? i[j + 1] << 63 : 0);
            r[j] = i[j] | (left & right);
        }
        rowNoLine[y] = rowLimit > 0 && !HasClosedRun(r, width - 2, rowLimit);
    }
    // Columns, upward; `below` keeps the row pass's result for the row under the current one.
    std::vector<uint64_t> below(words, 0);
    std::vector<uint64_t> saved(words, 0);
    for (int y = 0; y < height; ++y) {
        uint64_t* r = out.Row(y);
        const uint64_t* above = y + 1 < height ? out.Row(y + 1) : nullptr;
        for (int j = 0; j < words; ++j) {
            saved[j] = r[j];
            if (above) r[j] |= below[j] & above[j];
        }
        below.swap(saved);
    }
    if (colLimit <= 0 || width <= 0) return;
    std::vector<uint64_t> prev(words, 0);
    std::vector<uint64_t> found(words, 0);
    std::vector<int> start(width, 0);
    for (int y = 0; y <= height - 3; ++y) {
        const uint64_t* f = out.Row(y);
        for (int j = 0; j < words; ++j) {
            const uint64_t changed = (f[j] ^ prev[j]) & ~found[j];
            prev[j] = f[j];
            ForEachBit(changed, [&](int k) {
                const int x = 64 * j + k;
                if ((f[j] >> k) & 1) start[x] = y;
                else if (y - start[x] >= colLimit) found[j] |= uint64_t{1} << k;
            });
        }
    }
    for (int x = 0; x < width; ++x) colNoLine[x] = !((found[x >> 6] >> (x & 63)) & 1);
}

void HorizontalRuns(const PackedInk& ink, const std::vector<uint8_t>& rowNoLine, int minLen, int maxLen,
                    std::vector<LineSeg>& out) {
    for (int y = 0; y < ink.Height; ++y) {
        if (rowNoLine[y]) continue;
        ForEachRun(ink.Row(y), ink.Width, [&](int s, int e) {
            if (e - s >= minLen && e - s <= maxLen) out.push_back(MakeSegment(s, y, e, y, kHorizontal));
        });
    }
}

struct ColumnRun {
    int16_t x;
    int16_t s;
    int16_t e;
};

// Vertical runs of the unflagged columns with a length inside [minLen, maxLen], column by column
// from the left and upward within a column.
void VerticalRuns(const PackedInk& ink, const std::vector<uint8_t>& colNoLine, int minLen, int maxLen,
                  std::vector<LineSeg>& out) {
    const int width = ink.Width;
    const int height = ink.Height;
    const int words = ink.Words;
    if (width <= 0 || height <= 0) return;
    std::vector<uint64_t> open(words, 0);  // the previous row, as far as it concerns unflagged columns
    std::vector<uint64_t> wanted(words, 0);
    for (int x = 0; x < width; ++x)
        if (!colNoLine[x]) wanted[x >> 6] |= uint64_t{1} << (x & 63);
    std::vector<int16_t> start(width, 0);
    std::vector<ColumnRun> runs;
    auto close = [&](int x, int e) {
        const int len = e - start[x];
        if (len >= minLen && len <= maxLen) runs.push_back({static_cast<int16_t>(x), start[x], static_cast<int16_t>(e)});
    };
    for (int y = 0; y < height; ++y) {
        const uint64_t* row = ink.Row(y);
        for (int j = 0; j < words; ++j) {
            const uint64_t now = row[j] & wanted[j];
            const uint64_t changed = now ^ open[j];
            if (!changed) continue;
            open[j] = now;
            ForEachBit(changed, [&](int k) {
                const int x = 64 * j + k;
                if ((now >> k) & 1) start[x] = static_cast<int16_t>(y);
                else close(x, y);
            });
        }
    }
    for (int j = 0; j < words; ++j) ForEachBit(open[j], [&](int k) { close(64 * j + k, height); });
    // Stable counting sort by column.
    std::vector<int> first(static_cast<size_t>(width) + 1, 0);
    for (const ColumnRun& r : runs) ++first[r.x + 1];
    for (int x = 0; x < width; ++x) first[x + 1] += first[x];
    std::vector<ColumnRun> sorted(runs.size());
    for (const ColumnRun& r : runs) sorted[first[r.x]++] = r;
    out.reserve(out.size() + sorted.size());
    for (const ColumnRun& r : sorted) out.push_back(MakeSegment(r.x, r.s, r.x, r.e, kVertical));
}

// The cells a long line covers: its run plus the cell after it, clipped to the page.
template <class F>
void ForEachLineCell(const PageBitmap& page, const LineSeg& line, F&& f) {
    if (line.Orient == kHorizontal) {
        const int last = std::min<int>(page.PageWidth - 1, line.X2);
        for (int x = line.X1; x <= last; ++x) f(x, static_cast<int>(line.Y1));
    } else {
        const int last = std::min<int>(page.PageHeight - 1, line.Y2);
        for (int y = line.Y1; y <= last; ++y) f(static_cast<int>(line.X1), y);
    }
}

// Sets (value 1) or clears (value 0) the cells a long line covers.
void PaintLine(const PageBitmap& page, std::vector<uint8_t>& matrix, const LineSeg& line, uint8_t value) {
    ForEachLineCell(page, line, [&](int x, int y) { matrix[static_cast<size_t>(y) * page.PaddedWidth + x] = value; });
}

void ClearLine(const PageBitmap& page, PackedInk& ink, const LineSeg& line) {
    ForEachLineCell(page, line, [&](int x, int y) { ink.Row(y)[x >> 6] &= ~(uint64_t{1} << (x & 63)); });
}

// The packed ink is carried over from the step before only in the expected stage and shape.
bool Carried(const PageBitmap& page, const DetectionState& state, int stage) {
    return state.CarryPackedInk && state.PackedStage == stage && state.InkBefore.SameShape(page.PageWidth, page.PageHeight) &&
           state.InkAfter.SameShape(page.PageWidth, page.PageHeight);
}

constexpr int kNoUpperLimit = 1 << 30;

}  // namespace

void BridgeGaps(PageBitmap& page, DetectionState& state) {
    state.RowNoLine.assign(std::max(page.PageHeight, 0), 0);
    state.ColNoLine.assign(std::max<int>(page.PaddedWidth, 0), 0);
    // After masking, InkBefore already holds InkMatrix.
    const bool afterMasking = state.CarryPackedInk && state.PackedStage == 2 &&
                              state.InkBefore.SameShape(page.PageWidth, page.PageHeight);
    if (!afterMasking) Pack(page, page.InkMatrix, state.InkBefore);
    BridgePacked(state.InkBefore, state.InkAfter, state.limits.BoxMinWidth - 6, state.limits.BoxMinHeight - 6,
                 state.RowNoLine, state.ColNoLine);
    WriteChanges(state.InkAfter, state.InkBefore, page.PaddedWidth, page.InkMatrix, 1);
    state.PackedStage = !state.CarryPackedInk ? 0 : afterMasking ? 3 : state.PackedStage == 0 ? 1 : 0;
}

void MaskLongLines(PageBitmap& page, DetectionState& state) {
    const bool carried = Carried(page, state, 1);
    PackedInk packed;
    if (!carried) Pack(page, page.InkMatrix, packed);
    const PackedInk& ink = carried ? state.InkAfter : packed;
    state.SegmentList.clear();
    HorizontalRuns(ink, state.RowNoLine, state.limits.BoxMaxWidth + 4, kNoUpperLimit, state.SegmentList);
    VerticalRuns(ink, state.ColNoLine, state.limits.BoxMaxHeight + 4, kNoUpperLimit, state.SegmentList);
    state.LongLineList = state.SegmentList;
    if (!carried) {
        for (const LineSeg& line : state.LongLineList) PaintLine(page, page.WorkMatrix, line, 0);
        page.InkMatrix = page.WorkMatrix;
        state.PackedStage = 0;
        return;
    }
    // InkBefore holds the ink before bridging (no byte matrix is kept for it): InkMatrix becomes it
    // by taking the bridged cells out again and erasing the same lines.
    WriteChanges(state.InkAfter, state.InkBefore, page.PaddedWidth, page.InkMatrix, 0);
    for (const LineSeg& line : state.LongLineList) {
        PaintLine(page, page.InkMatrix, line, 0);
        ClearLine(page, state.InkBefore, line);
    }
    state.PackedStage = 2;
}

void FindLines(PageBitmap& page, DetectionState& state) {
    const bool carried = Carried(page, state, 1) || Carried(page, state, 3);
    PackedInk packed;
    if (!carried) Pack(page, page.InkMatrix, packed);
    const PackedInk& ink = carried ? state.InkAfter : packed;
    state.SegmentList.clear();
    HorizontalRuns(ink, state.RowNoLine, state.limits.BoxMinWidth - 3, state.limits.BoxMaxWidth, state.SegmentList);
    VerticalRuns(ink, state.ColNoLine, state.limits.BoxMinHeight - 3, state.limits.BoxMaxHeight, state.SegmentList);
    if (!carried || state.PackedStage != 3) return;
    // The bridged ink is InkMatrix from here on and the packed ink is not needed again but as the
    // start of the work matrix, which RestoreLongLines makes by adding the long lines to it.
    state.PackedStage = 4;
    state.InkBefore = PackedInk{};
    state.WorkInk = std::move(state.InkAfter);
    state.InkAfter = PackedInk{};
}

void RestoreLongLines(PageBitmap& page, DetectionState& state) {
    // Carried, the work matrix is kept packed only: the bridged ink plus the long lines.
    const bool carried =
        state.CarryPackedInk && state.PackedStage == 4 && state.WorkInk.SameShape(page.PageWidth, page.PageHeight);
    if (carried) {
        page.WorkMatrix = {};
        for (const LineSeg& line : state.LongLineList)
            ForEachLineCell(page, line, [&](int x, int y) { state.WorkInk.Row(y)[x >> 6] |= uint64_t{1} << (x & 63); });
    } else {
        page.WorkMatrix = page.InkMatrix;
        for (const LineSeg& line : state.LongLineList) PaintLine(page, page.WorkMatrix, line, 1);
        state.WorkInk = PackedInk{};
    }
    state.PackedStage = 0;
    state.InkBefore = PackedInk{};
    state.InkAfter = PackedInk{};
}

}  // namespace tallyfox
