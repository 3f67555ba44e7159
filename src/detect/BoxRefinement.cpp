// Box refinement and validation. Every count is CountInk over the box's current coordinates:
// RowInk(y) the ink of row y from X1 to X2, ColInk(x) that of column x from Y1 to Y2, clipped to
// the page. A row is full when RowInk >= X2 - X1 - 4, a column when ColInk >= Y2 - Y1 - 4. The
// slots are treated in order, and a box's duplicate check looks at the later slots as they stand
// before their own treatment.
#include "detect/BoxRefinement.h"

#include <algorithm>

#include "detect/Common.h"
#include "detect/SegmentGrid.h"

namespace tallyfox {

namespace {

int RowInk(const PageInk& page, const DetectedBox& b, int y) {
    if (y < -32768 || y > 32767) return 0;
    return page.Count(static_cast<int16_t>(y), b.X1, static_cast<int16_t>(y), b.X2);
}

int ColInk(const PageInk& page, const DetectedBox& b, int x) {
    if (x < -32768 || x > 32767) return 0;
    return page.Count(b.Y1, static_cast<int16_t>(x), b.Y2, static_cast<int16_t>(x));
}

bool RowFull(const PageInk& page, const DetectedBox& b, int y) { return RowInk(page, b, y) >= b.X2 - b.X1 - 4; }
bool ColFull(const PageInk& page, const DetectedBox& b, int x) { return ColInk(page, b, x) >= b.Y2 - b.Y1 - 4; }

// The larger count of the row (column) `at` over the box in the page's ink and in the work matrix.
int EdgeCount(const PageInk& ink, const PageInk& work, const DetectedBox& b, bool row, int at) {
    return row ? std::max(RowInk(ink, b, at), RowInk(work, b, at)) : std::max(ColInk(ink, b, at), ColInk(work, b, at));
}

// One strong and one weak edge against class c: invalid when the counts match the class size on
// both axes but one of them is below half of it.
bool WeakEdgeAgainst(const SizeClass& c, int eLow, int eHigh, int eLeft, int eRight) {
    const bool widthMatch = AbsDiff(eLow, c.AvgWidth) <= 2 || AbsDiff(eRight, c.AvgWidth) <= 2;
    const bool heightMatch = AbsDiff(eLeft, c.AvgHeight) <= 2 || AbsDiff(eHigh, c.AvgHeight) <= 2;
    if (!(widthMatch && heightMatch)) return false;
    // Halves taken exactly: compare twice the count with the size.
    return 2 * eLow < c.AvgWidth || 2 * eLeft < c.AvgHeight || 2 * eRight < c.AvgWidth || 2 * eHigh < c.AvgHeight;
}

bool LineInsideFrom(const LineSeg& s, int k, const DetectedBox& b) {
    if (s.Label == k) return false;
    const bool useStart = s.X1 >= b.X1;
    const int x = useStart ? s.X1 : s.X2;
    const int y = useStart ? s.Y1 : s.Y2;
    if (x < b.X1 || x > b.X2 || y < b.Y1 || y > b.Y2) return false;
    if (s.Orient == kHorizontal) return b.Y2 - y >= 2 && y - b.Y1 >= 2;
    return b.X2 - x >= 2 && x - b.X1 >= 2;
}

// The segments that may have their start or their end inside a box, found through two grids of
// points; the answer does not depend on the order in which segments are examined.
class InnerLineSearch {
public:
    InnerLineSearch(const DetectionState& state)
        : segs_(state.SegmentList),
          cell_(SegmentGrid::CellFor(std::max<int>(state.limits.BoxSpanLimitX, state.limits.BoxSpanLimitY), state.UseSpatialIndex)),
          starts_(segs_, static_cast<int>(segs_.size()), -1, cell_, cell_),
          ends_(segs_, static_cast<int>(segs_.size()), -1, cell_, cell_, true) {}

    bool Found(int k, const DetectedBox& b) {
        const int cx = FloorDiv(b.X1 + b.X2, 2);
        const int cy = FloorDiv(b.Y1 + b.Y2, 2);
        const int dx = b.X2 - cx + 1;
        const int dy = b.Y2 - cy + 1;
        if (dx > cell_ || dy > cell_ || b.X1 > b.X2 || b.Y1 > b.Y2) {
            for (const LineSeg& s : segs_)
                if (LineInsideFrom(s, k, b)) return true;
            return false;
        }
        for (const SegmentGrid* grid : {&starts_, &ends_}) {
            grid->Near(cx, cy, dx, dy, near_);
            for (int i : near_)
                if (LineInsideFrom(segs_[i], k, b)) return true;
        }
        return false;
    }

private:
    const std::vector<LineSeg>& segs_;
    int cell_;
    SegmentGrid starts_;
    SegmentGrid ends_;
    std::vector<int> near_;
};

// An edge at `edge` moved inward (step +1 or -1) over the full lines that follow it, up to `last`.
template <class Full>
int16_t PulledIn(int16_t edge, int step, int last, Full full) {
    int at = edge;
    for (int i = edge + step; step > 0 ? i <= last : i >= last; i += step) {
        if (!full(i)) break;
        at = i;
    }
    return static_cast<int16_t>(at);
}

// An edge at `edge` moved outward (step -1 or +1): the first line from the edge to `last` that
// holds at most 4 ink cells while the next line out is full; the edge stays without one.
template <class Ink, class Full>
int16_t PushedOut(int16_t edge, int step, int last, Ink ink, Full full) {
    for (int i = edge; step < 0 ? i >= last : i <= last; i += step)
        if (ink(i) <= 4 && full(i + step)) return static_cast<int16_t>(i + step);
    return edge;
}

bool Within(const SizeClass& c, int w, int h, int tolerance) {
    return AbsDiff(c.AvgHeight, h) <= tolerance && AbsDiff(c.AvgWidth, w) <= tolerance;
}

}  // namespace

void PullEdgesIn(const PageInk& page, DetectedBox& b) {
    auto rowFull = [&](int y) { return RowFull(page, b, y); };
    auto colFull = [&](int x) { return ColFull(page, b, x); };
    b.Y1 = PulledIn(b.Y1, 1, std::min(page.Height() - 1, b.Y1 + 4), rowFull);
    b.Y2 = PulledIn(b.Y2, -1, std::max(0, b.Y2 - 4), rowFull);
    b.X1 = PulledIn(b.X1, 1, std::min(page.Width() - 1, b.X1 + 4), colFull);
    b.X2 = PulledIn(b.X2, -1, std::max(0, b.X2 - 4), colFull);
}

void PushEdgesOut(const PageInk& page, DetectedBox& b) {
    auto rowInk = [&](int y) { return RowInk(page, b, y); };
    auto rowFull = [&](int y) { return RowFull(page, b, y); };
    auto colInk = [&](int x) { return ColInk(page, b, x); };
    auto colFull = [&](int x) { return ColFull(page, b, x); };
    b.Y1 = PushedOut(b.Y1, -1, std::max(1, b.Y1 - 2), rowInk, rowFull);
    b.Y2 = PushedOut(b.Y2, 1, std::min(page.Height() - 2, b.Y2 + 2), rowInk, rowFull);
    b.X1 = PushedOut(b.X1, -1, std::max(1, b.X1 - 4), colInk, colFull);
    b.X2 = PushedOut(b.X2, 1, std::min(page.Width() - 2, b.X2 + 4), colInk, colFull);
}

bool CountsFade(const int (&c)[5]) {
    return (c[0] > c[1] + 2 && c[1] > c[2] + 2 && c[2] > c[3] + 2) || (c[1] > c[2] + 2 && c[2] > c[3] + 2 && c[3] > c[4] + 2);
}

bool EdgeFadesOut(const PageInk& page, const DetectedBox& b) {
    int low[5], high[5], left[5], right[5];
    for (int m = 0; m < 5; ++m) {
        low[m] = RowInk(page, b, b.Y1 - m);
        high[m] = RowInk(page, b, b.Y2 + m);
        left[m] = ColInk(page, b, b.X1 - m);
        right[m] = ColInk(page, b, b.X2 + m);
    }
    return CountsFade(low) || CountsFade(high) || CountsFade(left) || CountsFade(right);
}

void RefineBoxes(const PageBitmap& page, DetectionState& state) {
    const int labels = static_cast<int>(state.Slots.size());
    const SizeClass* c1 = state.MostCommonClass >= 0 ? &state.SizeClasses[state.MostCommonClass] : nullptr;
    const SizeClass* c2 = state.SecondClass >= 0 ? &state.SizeClasses[state.SecondClass] : nullptr;
    InnerLineSearch innerLines(state);
    const PageInk ink = PageInk::Ink(page, state.Ink);
    const PageInk work = PageInk::Work(page, state.WorkInk);
    for (int k = 0; k < labels; ++k) {
        DetectedBox& b = state.Slots[k];
        if (!b.Valid || !c1) continue;
        PullEdgesIn(ink, b);
        PushEdgesOut(ink, b);
        if (EdgeFadesOut(ink, b)) {
            b.Valid = false;
            continue;
        }
        const int eLow = EdgeCount(ink, work, b, true, b.Y1);
        const int eHigh = EdgeCount(ink, work, b, true, b.Y2);
        const int eLeft = EdgeCount(ink, work, b, false, b.X1);
        const int eRight = EdgeCount(ink, work, b, false, b.X2);
        if (WeakEdgeAgainst(*c1, eLow, eHigh, eLeft, eRight) ||
            (c2 != c1 && WeakEdgeAgainst(*c2, eLow, eHigh, eLeft, eRight))) {
            b.Valid = false;
            continue;
        }
        if (innerLines.Found(k, b)) {
            b.Valid = false;
            continue;
        }
        const int h = AbsDiff(b.Y1, b.Y2);
        const int w = AbsDiff(b.X2, b.X1);
        if (h <= 0 || w <= 0) continue;
        if (Within(*c1, w, h, 2) || Within(*c2, w, h, 2)) {
            for (int later = k + 1; later < labels; ++later) {
                const DetectedBox& o = state.Slots[later];
                if (o.Valid && o.X1 == b.X1 && o.Y1 == b.Y1 && o.X2 == b.X2 && o.Y2 == b.Y2) {
                    b.Valid = false;
                    break;
                }
            }
        } else if (!(Within(*c1, w, h, 3) || Within(*c2, w, h, 3))) {
            b.Valid = false;
        }
    }
    state.BoxList.clear();
    for (const DetectedBox& b : state.Slots)
        if (b.Valid) state.BoxList.push_back(b);
    state.LabelCount = Coord16(static_cast<long long>(state.BoxList.size()));
}

}  // namespace tallyfox
