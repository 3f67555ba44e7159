// Line segments, on packed ink (one bit per cell, PackedInk.h). Bridging needs no scan order: a
// cell is filled exactly when it holds no ink and both neighbours along the pass do (a filled
// cell always has an ink cell after it, so a fill never enables the next one), so the row pass is
// R = I | (I shifted left & I shifted right) and the column pass F = R | (row below & row above),
// 64 cells a word. The longest-run flags come from the runs of R in each row and from a sweep up
// the rows of F that notes, per column, where the open run started (cells change only where a row
// differs from the one below). Runs are read with bit scans; vertical ones come out of the same
// kind of sweep in row order and are placed column by column with a stable counting sort, the
// order of a column-by-column scan. The per-step functions pack the byte matrices afresh and
// write back only the cells that change; FindLineSegments keeps the ink packed from start to end.
#include "detect/LineSegments.h"

#include <algorithm>
#include <bit>
#include <functional>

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

// True when the first n bits of a row hold a run of at least minLen (>= 1) set bits that a clear
// bit among those n ends. Bit-parallel: the run that reaches bit n - 1 (it ends no earlier) is
// taken out, then m &= m shifted by 1, 2, 4, ... cells leaves a bit set exactly where minLen set
// bits start; `m` is scratch of at least a row's words and one more.
bool HasClosedRun(const uint64_t* row, int n, int minLen, std::vector<uint64_t>& m) {
    if (n <= 0) return false;
    const int words = (n + 63) >> 6;
    const uint64_t lastMask = n & 63 ? ~uint64_t{0} >> (64 - (n & 63)) : ~uint64_t{0};
    uint64_t any = 0;
    for (int k = 0; k < words; ++k) any |= m[k] = row[k];
    if (!any) return false;
    m[words - 1] &= lastMask;
    m[words] = 0;
    if ((m[words - 1] >> ((n - 1) & 63)) & 1) {
        // The highest clear bit below n; the bits above it are the run that reaches the end.
        int j = words - 1;
        uint64_t clear = ~m[j] & lastMask;
        while (clear == 0 && j > 0) clear = ~m[--j];
        if (clear == 0) return false;  // one run over the whole row
        const int c = 64 * j + 63 - std::countl_zero(clear);
        m[c >> 6] &= ~uint64_t{0} >> (63 - (c & 63));
        for (int k = (c >> 6) + 1; k < words; ++k) m[k] = 0;
    }
    // m &= m shifted down by `by` cells (bit x takes bit x + by), in place in ascending order;
    // the word past the row is 0. Whether any bit is left.
    auto andShifted = [&](int by) {
        const int q = by >> 6;
        const int r = by & 63;
        if (q >= words) {
            std::fill_n(m.begin(), words, uint64_t{0});
            return false;
        }
        uint64_t left = 0;
        if (q == 0) {
            for (int k = 0; k < words; ++k) left |= m[k] &= (m[k] >> r) | (m[k + 1] << (63 - r) << 1);
            return left != 0;
        }
        for (int k = 0; k < words; ++k) {
            const uint64_t lo = k + q < words ? m[k + q] : 0;
            const uint64_t hi = k + q + 1 < words ? m[k + q + 1] : 0;
            left |= m[k] &= r ? (lo >> r) | (hi << (64 - r)) : lo;
        }
        return left != 0;
    };
    if (minLen < 2) return std::any_of(m.begin(), m.begin() + words, [](uint64_t w) { return w != 0; });
    // A row of short runs (text) runs out of set bits after the first few steps.
    int have = 1;
    while (2 * have <= minLen) {
        if (!andShifted(have)) return false;
        have *= 2;
    }
    if (have < minLen) return andShifted(minLen - have);
    return true;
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
    std::vector<uint64_t> scratch(static_cast<size_t>(words) + 1);
    for (int y = 0; y < height; ++y) {
        const uint64_t* i = in.Row(y);
        uint64_t* r = out.Row(y);
        for (int j = 0; j < words; ++j) {
            const uint64_t left = (i[j] << 1) | (j > 0 ? i[j - 1] >> 63 : 0);
            const uint64_t right = (i[j] >> 1) | (j + 1 < words ? i[j + 1] << 63 : 0);
            r[j] = i[j] | (left & right);
        }
        rowNoLine[y] = rowLimit > 0 && !HasClosedRun(r, width - 2, rowLimit, scratch);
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

// A run found by the scans, before it becomes a segment: on row (column) `at`, cells s .. e - 1.
struct Run {
    int16_t at;
    int16_t s;
    int16_t e;
};

// Runs of the unflagged rows with a length inside [minLen, maxLen], row by row from the bottom.
void HorizontalRuns(const PackedInk& ink, const std::vector<uint8_t>& rowNoLine, int minLen, int maxLen,
                    std::vector<Run>& out) {
    for (int y = 0; y < ink.Height; ++y) {
        if (rowNoLine[y]) continue;
        ForEachRun(ink.Row(y), ink.Width, [&](int s, int e) {
            if (e - s >= minLen && e - s <= maxLen)
                out.push_back({static_cast<int16_t>(y), static_cast<int16_t>(s), static_cast<int16_t>(e)});
        });
    }
}

// Vertical runs of the unflagged columns with a length inside [minLen, maxLen], column by column
// from the left and upward within a column.
void VerticalRuns(const PackedInk& ink, const std::vector<uint8_t>& colNoLine, int minLen, int maxLen,
                  std::vector<Run>& out) {
    const int width = ink.Width;
    const int height = ink.Height;
    const int words = ink.Words;
    if (width <= 0 || height <= 0) return;
    std::vector<uint64_t> open(words, 0);  // the previous row, as far as it concerns unflagged columns
    std::vector<uint64_t> wanted(words, 0);
    for (int x = 0; x < width; ++x)
        if (!colNoLine[x]) wanted[x >> 6] |= uint64_t{1} << (x & 63);
    std::vector<int16_t> start(width, 0);
    std::vector<Run> runs;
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
    for (const Run& r : runs) ++first[r.at + 1];
    for (int x = 0; x < width; ++x) first[x + 1] += first[x];
    out.resize(runs.size());
    for (const Run& r : runs) out[first[r.at]++] = r;
}

// The cells a long line covers: its run plus the cell after it, clipped to the page.
template <class F>
void ForEachLineCell(int width, int height, const LineSeg& line, F&& f) {
    if (line.Orient == kHorizontal) {
        const int last = std::min<int>(width - 1, line.X2);
        for (int x = line.X1; x <= last; ++x) f(x, static_cast<int>(line.Y1));
    } else {
        const int last = std::min<int>(height - 1, line.Y2);
        for (int y = line.Y1; y <= last; ++y) f(static_cast<int>(line.X1), y);
    }
}

// Sets (value 1) or clears (value 0) the cells a long line covers.
void PaintLine(const PageBitmap& page, std::vector<uint8_t>& matrix, const LineSeg& line, uint8_t value) {
    ForEachLineCell(page.PageWidth, page.PageHeight, line, [&](int x, int y) { matrix[static_cast<size_t>(y) * page.PaddedWidth + x] = value; });
}

void ClearLine(PackedInk& ink, const LineSeg& line) {
    ForEachLineCell(ink.Width, ink.Height, line, [&](int x, int y) { ink.Row(y)[x >> 6] &= ~(uint64_t{1} << (x & 63)); });
}

constexpr int kNoUpperLimit = 1 << 30;

// The runs of rows and then of columns with lengths in [minW, maxW] and [minH, maxH], appended to
// `out` as segments; the runs are gathered first, so that the list grows only once.
void Segments(const PackedInk& ink, const DetectionState& state, int minW, int maxW, int minH, int maxH,
              std::vector<LineSeg>& out) {
    std::vector<Run> rows;
    std::vector<Run> columns;
    HorizontalRuns(ink, state.RowNoLine, minW, maxW, rows);
    VerticalRuns(ink, state.ColNoLine, minH, maxH, columns);
    out.reserve(out.size() + rows.size() + columns.size());
    for (const Run& r : rows) out.push_back(MakeSegment(r.s, r.at, r.e, r.at, kHorizontal));
    for (const Run& r : columns) out.push_back(MakeSegment(r.at, r.s, r.at, r.e, kVertical));
}

void LongRuns(const PackedInk& ink, const DetectionState& state, std::vector<LineSeg>& out) {
    Segments(ink, state, state.limits.BoxMaxWidth + 4, kNoUpperLimit, state.limits.BoxMaxHeight + 4, kNoUpperLimit, out);
}

void BoxSideRuns(const PackedInk& ink, const DetectionState& state, std::vector<LineSeg>& out) {
    Segments(ink, state, state.limits.BoxMinWidth - 3, state.limits.BoxMaxWidth, state.limits.BoxMinHeight - 3,
             state.limits.BoxMaxHeight, out);
}

void Bridge(const PackedInk& in, PackedInk& out, DetectionState& state, int rows, int columns) {
    state.RowNoLine.assign(std::max(rows, 0), 0);
    state.ColNoLine.assign(std::max(columns, 0), 0);
    BridgePacked(in, out, state.limits.BoxMinWidth - 6, state.limits.BoxMinHeight - 6, state.RowNoLine, state.ColNoLine);
}

}  // namespace

void BridgeGaps(PageBitmap& page, DetectionState& state) {
    PackedInk before;
    PackedInk after;
    Pack(page, page.InkMatrix, before);
    Bridge(before, after, state, page.PageHeight, page.PaddedWidth);
    WriteChanges(after, before, page.PaddedWidth, page.InkMatrix, 1);
}

void MaskLongLines(PageBitmap& page, DetectionState& state) {
    PackedInk ink;
    Pack(page, page.InkMatrix, ink);
    state.SegmentList.clear();
    LongRuns(ink, state, state.SegmentList);
    state.LongLineList = state.SegmentList;
    for (const LineSeg& line : state.LongLineList) PaintLine(page, page.WorkMatrix, line, 0);
    page.InkMatrix = page.WorkMatrix;
}

void FindLines(PageBitmap& page, DetectionState& state) {
    PackedInk ink;
    Pack(page, page.InkMatrix, ink);
    state.SegmentList.clear();
    BoxSideRuns(ink, state, state.SegmentList);
}

void RestoreLongLines(PageBitmap& page, DetectionState& state) {
    page.WorkMatrix = page.InkMatrix;
    for (const LineSeg& line : state.LongLineList) PaintLine(page, page.WorkMatrix, line, 1);
}

PackedInk FindLineSegments(PackedInk ink, DetectionState& state, const std::function<void(int step)>& announce) {
    auto step = [&](int n) {
        if (announce) announce(n);
    };
    PackedInk bridged;
    // Step 1: the page's ink bridged.
    step(1);
    Bridge(ink, bridged, state, ink.Height, ink.Width);
    // Step 2: the long lines of the bridged ink, erased from the unbridged ink.
    step(2);
    state.SegmentList.clear();
    LongRuns(bridged, state, state.SegmentList);
    state.LongLineList = state.SegmentList;
    for (const LineSeg& line : state.LongLineList) ClearLine(ink, line);
    // Step 3: that ink bridged again, into the buffer of the first bridging.
    step(3);
    Bridge(ink, bridged, state, ink.Height, ink.Width);
    // Step 4: the runs of box-side length.
    step(4);
    state.SegmentList.clear();
    BoxSideRuns(bridged, state, state.SegmentList);
    state.Ink = std::move(bridged);
    return ink;
}

void PaintLongLines(DetectionState& state, PackedInk spare) {
    PackedInk& work = state.WorkInk;
    work = std::move(spare);
    work.Width = state.Ink.Width;
    work.Height = state.Ink.Height;
    work.Words = state.Ink.Words;
    work.Bits.assign(state.Ink.Bits.begin(), state.Ink.Bits.end());
    for (const LineSeg& line : state.LongLineList)
        ForEachLineCell(work.Width, work.Height, line, [&](int x, int y) { work.Row(y)[x >> 6] |= uint64_t{1} << (x & 63); });
}

}  // namespace tallyfox
