// Box assembly. Pairing visits the segments in list order and searches the segments that existed
// when it started, backward for the perpendicular sides and a crossing fourth side and forward for
// a matching one; the order of these searches decides which segments end up together. Each search
// takes the first segment (or two) that qualifies in its order, and whether a segment qualifies
// does not depend on the others, so it is the one with the highest (lowest) index among those that
// qualify. The candidates are therefore taken from a grid of segment starts, in any order, around
// the only places a qualifying start can lie: near A's start, along the two sides found (within a
// segment's length), and at their far ends; labels are those of the full scans.
#include "detect/BoxAssembly.h"

#include <algorithm>

#include "detect/Common.h"
#include "detect/SegmentGrid.h"

namespace tallyfox {

namespace {

struct Point {
    int x;
    int y;
};

bool Near2(int ax, int ay, int bx, int by) { return AbsDiff(ax, bx) <= 2 && AbsDiff(ay, by) <= 2; }
bool Near3(int ax, int ay, const Point& p) { return AbsDiff(ax, p.x) <= 3 && AbsDiff(ay, p.y) <= 3; }
bool Between(int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); }

// The end of `side` away from a: its end point when its start lies at one of a's ends.
Point FarEnd(const LineSeg& a, const LineSeg& side) {
    if (Near2(side.X1, side.Y1, a.X1, a.Y1) || Near2(side.X1, side.Y1, a.X2, a.Y2)) return {side.X2, side.Y2};
    return {side.X1, side.Y1};
}

// C (parallel to A) crosses or touches the perpendicular side `side`.
bool TouchesSide(const LineSeg& c, const LineSeg& side) {
    if (side.Orient == kHorizontal) return Between(c.X1, side.X1, side.X2) && Between(side.Y1, c.Y1, c.Y2);
    return Between(c.Y1, side.Y1, side.Y2) && Between(side.X1, c.X1, c.X2);
}

}  // namespace

bool EndsMeet(const LineSeg& a, const LineSeg& b) {
    return Near2(a.X1, a.Y1, b.X1, b.Y1) || Near2(a.X2, a.Y2, b.X2, b.Y2) || Near2(a.X1, a.Y1, b.X2, b.Y2) ||
           Near2(a.X2, a.Y2, b.X1, b.Y1);
}

int MeasureRun(const PageInk& page, const DetectionLimits& limits, const LineSeg& side) {
    const bool horizontal = side.Orient == kHorizontal;
    const int limit = horizontal ? limits.BoxMaxWidth : limits.BoxMaxHeight;
    const int lo = horizontal ? std::min(side.X1, side.X2) : std::min(side.Y1, side.Y2);
    const int hi = horizontal ? std::max(side.X1, side.X2) : std::max(side.Y1, side.Y2);
    const int end = horizontal ? page.Width() - 1 : page.Height() - 1;
    auto ink = [&](int p) { return horizontal ? page.At(p, side.Y1) : page.At(side.X1, p); };
    int count = 0;
    int result = 0;
    // One stretch from `from` towards `to` (inclusive) in steps of `step`.
    auto stretch = [&](int from, int to, int step) {
        for (int p = from; step > 0 ? p <= to : p >= to; p += step) {
            if (!ink(p)) return;
            ++count;
            if (count > limit) {
                result = count;
                return;
            }
        }
    };
    stretch(lo, hi, 1);
    stretch(lo - 1, 0, -1);
    stretch(hi + 1, end, 1);
    return result;
}

bool RelocateSide(const PageInk& page, const DetectionLimits& limits, const LineSeg& first, LineSeg& side) {
    const int c0 = std::max(0, std::min(first.X1, first.X2) + 3);
    const int c1 = std::min(page.Width() - 1, std::max(first.X1, first.X2) - 3);
    int r0;
    int r1;
    if (side.Y1 < first.Y1) {
        r0 = side.Y1 + 2;
        r1 = first.Y1 - limits.BoxMinHeight;
    } else {
        r0 = first.Y1 + limits.BoxMinHeight;
        r1 = side.Y1 - 2;
    }
    r0 = std::max(r0, 0);
    r1 = std::min(r1, page.Height() - 1);
    for (int y = r0; y <= r1; ++y) {
        const int ink = c0 <= c1 ? page.RowCount(y, c0, c1) : 0;
        if (ink >= limits.BoxMinWidth) {
            side.Y1 = side.Y2 = static_cast<int16_t>(y);
            return true;
        }
    }
    return false;
}

void PairSides(const PageBitmap& page, DetectionState& state) {
    std::vector<LineSeg>& segs = state.SegmentList;
    const DetectionLimits& lim = state.limits;
    const int n = static_cast<int>(segs.size());
    const PageInk ink = PageInk::Ink(page, state.Ink);
    state.LabelCount = 0;
    const SegmentGrid grid(segs, n, -1, SegmentGrid::CellFor(lim.BoxSpanLimitX, state.UseSpatialIndex),
                           SegmentGrid::CellFor(lim.BoxSpanLimitY, state.UseSpatialIndex));
    std::vector<int> near;
    std::vector<int> labelled;  // segments given the current label
    // Without the index every search is the plain scan over the whole list, the form the indexed
    // searches must agree with.
    const bool indexed = state.UseSpatialIndex;
    // The longest extent of a segment on either axis (plus the two cells a truncated end can pass
    // the other), which bounds how far a crossing segment's start lies from the side it crosses.
    int longest = 2;
    for (int i = 0; i < n; ++i)
        longest = std::max({longest, AbsDiff(segs[i].X2, segs[i].X1) + 2, AbsDiff(segs[i].Y2, segs[i].Y1) + 2});

    for (int ai = 0; ai < n; ++ai) {
        if (segs[ai].Label != -1) continue;
        const int16_t label = state.LabelCount;
        if (indexed) grid.Near(segs[ai].X1, segs[ai].Y1, lim.BoxSpanLimitX, lim.BoxSpanLimitY, near, false);
        labelled.clear();

        // Strict pass, then the relaxed pass without the corner condition, each with its own count.
        int first = -1;
        int second = -1;
        for (int pass = 0; pass < 2 && second < 0; ++pass) {
            const bool strict = pass == 0;
            int matches = 0;
            first = -1;
            auto qualifies = [&](int bi) {
                const LineSeg& b = segs[bi];
                const LineSeg& a = segs[ai];
                if (b.Orient == a.Orient || b.Label != -1) return false;
                if (AbsDiff(a.X1, b.X1) >= lim.BoxSpanLimitX || AbsDiff(a.Y1, b.Y1) >= lim.BoxSpanLimitY) return false;
                if (strict && (a.Corners <= 0 || b.Corners <= 0)) return false;
                return EndsMeet(a, b);
            };
            // The backward scan takes the first two that qualify, i.e. the two with the highest
            // indices, since whether one qualifies does not depend on the others: with the index
            // the candidates come in any order and the two highest are kept.
            int top[2] = {-1, -1};
            if (indexed) {
                for (int bi : near) {
                    if (!qualifies(bi)) continue;
                    if (bi > top[0]) {
                        top[1] = top[0];
                        top[0] = bi;
                    } else if (bi > top[1]) {
                        top[1] = bi;
                    }
                }
            } else {
                for (int bi = n - 1, found = 0; bi >= 0 && found < 2; --bi)
                    if (qualifies(bi)) top[found++] = bi;
            }
            for (int bi : top) {
                if (bi < 0) break;
                segs[bi].Label = label;
                labelled.push_back(bi);
                if (++matches == 1) {
                    first = bi;
                } else {
                    second = bi;
                    segs[ai].Label = label;
                }
            }
        }
        if (second < 0) {
            for (int i : labelled) segs[i].Label = -1;
            continue;
        }

        const LineSeg a = segs[ai];
        const LineSeg firstSide = segs[first];
        const LineSeg secondSide = segs[second];
        const Point p1 = FarEnd(a, firstSide);
        const Point p2 = FarEnd(a, secondSide);

        // A fourth side crossing or touching one of the two perpendicular sides, searched backward:
        // the highest index among those whose start lies along either side, within a segment's
        // length of it.
        int fourth = -1;
        auto crossing = [&](int ci) {
            const LineSeg& c = segs[ci];
            if (ci == ai || c.Orient != a.Orient || c.Label != -1) return false;
            return TouchesSide(c, firstSide) || TouchesSide(c, secondSide);
        };
        for (int ci = n - 1; !indexed && ci >= 0 && fourth < 0; --ci)
            if (crossing(ci)) fourth = ci;
        for (const LineSeg* side : {&firstSide, &secondSide}) {
            if (!indexed) break;
            const int lo = side->Orient == kHorizontal ? std::min(side->X1, side->X2) : std::min(side->Y1, side->Y2);
            const int hi = side->Orient == kHorizontal ? std::max(side->X1, side->X2) : std::max(side->Y1, side->Y2);
            const int along = (lo + hi) / 2;
            const int at = side->Orient == kHorizontal ? side->Y1 : side->X1;
            const int reachAlong = (hi - lo) / 2 + 1;
            if (side->Orient == kHorizontal) grid.Near(along, at, reachAlong, longest, near, false);
            else grid.Near(at, along, longest, reachAlong, near, false);
            for (int ci : near)
                if (ci > fourth && crossing(ci)) fourth = ci;
        }
        // Else one whose ends lie at the far ends of the two sides, searched forward: the lowest
        // index among those starting within three cells of either far end.
        if (fourth < 0) {
            auto matching = [&](int ci) {
                const LineSeg& c = segs[ci];
                if (ci == ai || c.Orient != a.Orient || c.Label != -1) return false;
                return (Near3(c.X1, c.Y1, p1) && Near3(c.X2, c.Y2, p2)) || (Near3(c.X1, c.Y1, p2) && Near3(c.X2, c.Y2, p1));
            };
            int match = n;
            for (int ci = 0; !indexed && ci < n && match == n; ++ci)
                if (matching(ci)) match = ci;
            for (const Point& p : {p1, p2}) {
                if (!indexed) break;
                grid.Near(p.x, p.y, 3, 3, near, false);
                for (int ci : near)
                    if (ci < match && matching(ci)) match = ci;
            }
            if (match < n) fourth = match;
        }
        if (fourth >= 0) {
            segs[fourth].Label = label;
            state.LabelCount = Coord16(state.LabelCount + 1);
            continue;
        }

        // Else a made-up side between the far ends.
        LineSeg side;
        side.Label = label;
        side.Synthetic = true;
        side.Orient = a.Orient;
        if (a.Orient == kHorizontal) {
            const int row = p1.y > a.Y1 ? std::max(p1.y, p2.y) : std::min(p1.y, p2.y);
            side.Y1 = side.Y2 = static_cast<int16_t>(row);
            side.X1 = static_cast<int16_t>(std::min(p1.x, p2.x));
            side.X2 = static_cast<int16_t>(std::max(p1.x, p2.x));
        } else {
            const int column = p1.x > a.X1 ? std::max(p1.x, p2.x) : std::min(p1.x, p2.x);
            side.X1 = side.X2 = static_cast<int16_t>(column);
            side.Y1 = static_cast<int16_t>(std::min(p1.y, p2.y));
            side.Y2 = static_cast<int16_t>(std::max(p1.y, p2.y));
        }
        state.LabelCount = Coord16(state.LabelCount + 1);
        if (MeasureRun(ink, lim, side) > lim.BoxMaxWidth) {
            if (a.Orient != kHorizontal || !RelocateSide(ink, lim, a, side)) continue;
        }
        segs.push_back(std::move(side));
    }
}

void JoinSizeClass(std::vector<SizeClass>& classes, int w, int h) {
    SizeClass* target = nullptr;
    for (SizeClass& c : classes)
        if (AbsDiff(c.AvgHeight, h) <= 1 && AbsDiff(c.AvgWidth, w) <= 1) {
            target = &c;
            break;
        }
    if (!target) {
        classes.emplace_back();
        target = &classes.back();
    }
    target->Widths.push_back(Coord16(w));
    target->Heights.push_back(Coord16(h));
    target->MemberCount = Coord16(target->MemberCount + 1);
    target->SumWidth += target->Widths.back();
    target->SumHeight += target->Heights.back();
    target->AvgWidth = Coord16(RoundedAverage(target->SumWidth, target->MemberCount));
    target->AvgHeight = Coord16(RoundedAverage(target->SumHeight, target->MemberCount));
}

void ChooseClasses(DetectionState& state) {
    const std::vector<SizeClass>& classes = state.SizeClasses;
    state.MostCommonClass = -1;
    state.SecondClass = -1;
    if (classes.empty()) return;
    int most = 0;
    for (int i = 1; i < static_cast<int>(classes.size()); ++i)
        if (classes[i].MemberCount > classes[most].MemberCount) most = i;
    int second = 0;
    for (int i = 0; i < static_cast<int>(classes.size()); ++i)
        if (i != most && classes[i].MemberCount > classes[second].MemberCount) second = i;
    state.MostCommonClass = most;
    state.SecondClass = second;
}

void AssembleBoxes(const PageBitmap& page, DetectionState& state) {
    std::vector<LineSeg>& segs = state.SegmentList;
    const int labels = state.LabelCount;
    state.Slots.assign(std::max(labels, 0), DetectedBox{});
    state.SizeClasses.clear();

    // The sides of every label in list order.
    std::vector<std::vector<int>> sides(std::max(labels, 0));
    for (int i = 0; i < static_cast<int>(segs.size()); ++i) {
        const int k = segs[i].Label;
        if (k >= 0 && k < labels) sides[k].push_back(i);
    }
    const long long pageWidth = page.PageWidth;
    for (int k = 0; k < labels; ++k) {
        if (sides[k].size() < 4) {
            for (int i : sides[k]) segs[i].Label = -1;
            continue;
        }
        const LineSeg* s[4] = {&segs[sides[k][0]], &segs[sides[k][1]], &segs[sides[k][2]], &segs[sides[k][3]]};
        std::vector<Point> points;
        const LineSeg& s0 = *s[0];
        for (int i = 1; i <= 3; ++i) {
            const LineSeg& si = *s[i];
            if (si.Orient != s0.Orient) {
                points.push_back(s0.Orient == kHorizontal ? Point{si.X1, s0.Y1} : Point{s0.X1, si.Y1});
            } else {
                for (int j = 1; j <= 3; ++j) {
                    const LineSeg& sj = *s[j];
                    if (sj.Orient == si.Orient) continue;
                    points.push_back(si.Orient == kHorizontal ? Point{sj.X1, si.Y1} : Point{si.X1, sj.Y1});
                }
            }
        }
        if (points.empty()) continue;
        auto key = [&](const Point& p) { return p.x + pageWidth * p.y; };
        Point minC = points[0];
        Point maxC = points[0];
        for (const Point& p : points) {
            if (key(p) < key(minC)) minC = p;
            if (key(p) > key(maxC)) maxC = p;
        }
        DetectedBox& box = state.Slots[k];
        box.X1 = static_cast<int16_t>(minC.x);
        box.Y1 = static_cast<int16_t>(minC.y);
        box.X2 = static_cast<int16_t>(maxC.x);
        box.Y2 = static_cast<int16_t>(maxC.y);
        box.Valid = false;
        const int w = AbsDiff(box.X2, box.X1);
        const int h = AbsDiff(box.Y2, box.Y1);
        if (w >= state.limits.BoxMinWidth && h >= state.limits.BoxMinHeight) {
            box.Valid = true;
            JoinSizeClass(state.SizeClasses, w, h);
        }
    }
    ChooseClasses(state);
}

}  // namespace tallyfox
