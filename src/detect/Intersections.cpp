// Intersections and line clean-up. FindIntersections must visit, for every segment A, the
// perpendicular segments in descending list order, because that order is the order of A's
// Crossings list (which TruncateLineOvershoots depends on). Only segments whose start lies in the
// window around A's middle count, so the perpendicular segments are bucketed by their start on a
// grid of window-sized cells, each with its ends copied beside it; the candidates of the nine
// cells around A's middle are then examined in any order and only the few crossings found are put
// in descending index order, which gives the same lists as a backward scan over the whole segment
// list (the plain form, with the index off).
#include "detect/Intersections.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "detect/Common.h"
#include "detect/SegmentGrid.h"

namespace tallyfox {

namespace {

// The four ends of a segment as a search reads them, with its index in the list.
struct Ends {
    int16_t X1;
    int16_t Y1;
    int16_t X2;
    int16_t Y2;
    int Index;
};

template <class A, class B>
bool EndsNearStart(const A& a, const B& b) {
    return (AbsDiff(a.X1, b.X1) <= 2 || AbsDiff(a.X1, b.X2) <= 2) && (AbsDiff(a.Y1, b.Y1) <= 2 || AbsDiff(a.Y1, b.Y2) <= 2);
}

// The segments of one orientation by the grid cell of their start, the cells laid out as
// SegmentGrid lays them out, each segment with its ends: a search reads its candidates one after
// the other instead of looking each up in the list.
class StartGrid {
public:
    StartGrid(const std::vector<LineSeg>& segs, int16_t orient, int cell) : cell_(std::max(cell, 1)) {
        const int n = static_cast<int>(segs.size());
        int maxX = 0;
        int maxY = 0;
        for (const LineSeg& s : segs) {
            maxX = std::max<int>(maxX, s.X1);
            maxY = std::max<int>(maxY, s.Y1);
        }
        cols_ = maxX / cell_ + 1;
        rows_ = maxY / cell_ + 1;
        first_.assign(static_cast<size_t>(cols_) * rows_ + 1, 0);
        std::vector<int> cellOf(n, -1);
        for (int i = 0; i < n; ++i)
            if (segs[i].Orient == orient) ++first_[(cellOf[i] = Cell(segs[i].X1, segs[i].Y1)) + 1];
        for (size_t c = 1; c < first_.size(); ++c) first_[c] += first_[c - 1];
        items_.resize(first_.back());
        std::vector<int> fill(first_.begin(), first_.end() - 1);
        for (int i = 0; i < n; ++i)
            if (cellOf[i] >= 0) {
                const LineSeg& s = segs[i];
                items_[fill[cellOf[i]]++] = {s.X1, s.Y1, s.X2, s.Y2, i};
            }
    }

    // Calls f(ends) for every segment whose start lies in a cell within dx columns and dy rows of
    // (x, y), in no particular order.
    template <class F>
    void Visit(int x, int y, int dx, int dy, F&& f) const {
        const int c0 = std::max(0, FloorDiv(x - dx, cell_));
        const int c1 = std::min(cols_ - 1, FloorDiv(x + dx, cell_));
        const int r0 = std::max(0, FloorDiv(y - dy, cell_));
        const int r1 = std::min(rows_ - 1, FloorDiv(y + dy, cell_));
        if (c0 > c1) return;
        for (int r = r0; r <= r1; ++r) {
            const size_t row = static_cast<size_t>(r) * cols_;
            for (int i = first_[row + c0], end = first_[row + c1 + 1]; i < end; ++i) f(items_[i]);
        }
    }

private:
    // Coordinates never go below 0 on a page; clamp so that a stray value still lands in a cell.
    int Cell(int x, int y) const { return (std::max(y, 0) / cell_) * cols_ + std::max(x, 0) / cell_; }

    int cell_;
    int cols_ = 1;
    int rows_ = 1;
    std::vector<int> first_;
    std::vector<Ends> items_;
};

}  // namespace

void FindIntersections(DetectionState& state) {
    std::vector<LineSeg>& segs = state.SegmentList;
    const int halfW = FloorDiv(state.limits.BoxSpanLimitX, 2);
    const int halfH = FloorDiv(state.limits.BoxSpanLimitY, 2);
    const int n = static_cast<int>(segs.size());
    std::vector<std::pair<int, int16_t>> found;  // (index of B, crossing position)
    // A's window on B's start: |B.Y1 - midY| <= wy and |midX - B.X1| <= wx; B crosses A when its
    // start lies on A and A's row (column) on B.
    auto examine = [&](LineSeg& a, const auto& b, int j, int midX, int midY, int wx, int wy, bool horizontal) {
        if (AbsDiff(b.Y1, midY) > wy || AbsDiff(midX, b.X1) > wx) return;
        if (horizontal) {
            if (a.X1 <= b.X1 && b.X1 <= a.X2 && b.Y1 <= a.Y1 && a.Y1 <= b.Y2) found.emplace_back(j, b.X1);
        } else {
            if (a.Y1 <= b.Y1 && b.Y1 <= a.Y2 && b.X1 <= a.X1 && a.X1 <= b.X2) found.emplace_back(j, b.Y1);
        }
        if (EndsNearStart(a, b)) ++a.Corners;
    };
    // Each segment from the last to the first: its crossings and corners from the candidates that
    // visit(a, midX, midY, wx, wy, examine) passes to examine(b, index of b).
    auto eachSegment = [&](auto&& visit, bool anyOrder) {
        for (int i = n - 1; i >= 0; --i) {
            LineSeg& a = segs[i];
            a.Corners = 0;
            a.Crossings.clear();
            const int midX = FloorDiv(a.X1 + a.X2, 2);
            const int midY = FloorDiv(a.Y1 + a.Y2, 2);
            const bool horizontal = a.Orient == kHorizontal;
            const int wy = horizontal ? halfH : halfW;
            const int wx = horizontal ? halfW : halfH;
            found.clear();
            visit(a, midX, midY, wx, wy, [&](const auto& b, int j) { examine(a, b, j, midX, midY, wx, wy, horizontal); });
            if (anyOrder && found.size() > 1)
                std::sort(found.begin(), found.end(), [](const auto& p, const auto& q) { return p.first > q.first; });
            for (const auto& f : found) a.Crossings.push_back(f.second);
        }
    };
    if (!state.UseSpatialIndex) {
        // The plain form: every perpendicular segment, in descending list order.
        const int whole = SegmentGrid::CellFor(std::max(halfW, halfH), false);
        const SegmentGrid verticals(segs, n, kVertical, whole, whole);
        const SegmentGrid horizontals(segs, n, kHorizontal, whole, whole);
        std::vector<int> near;
        eachSegment(
            [&](const LineSeg& a, int midX, int midY, int wx, int wy, auto&& take) {
                (a.Orient == kHorizontal ? verticals : horizontals).Near(midX, midY, wx, wy, near, true);
                for (int j : near) take(segs[j], j);
            },
            false);
        return;
    }
    // The candidates of the cells around A's middle come in any order; the few crossings found are
    // put in descending index order, which gives the lists of the backward scan.
    const int reach = std::max(halfW, halfH);
    const StartGrid verticals(segs, kVertical, reach);
    const StartGrid horizontals(segs, kHorizontal, reach);
    eachSegment(
        [&](const LineSeg& a, int midX, int midY, int wx, int wy, auto&& take) {
            (a.Orient == kHorizontal ? verticals : horizontals).Visit(midX, midY, wx, wy, [&](const Ends& b) { take(b, b.Index); });
        },
        true);
}

void TruncateLineOvershoots(DetectionState& state) {
    std::vector<LineSeg>& segs = state.SegmentList;
    for (int i = static_cast<int>(segs.size()) - 1; i >= 0; --i) {
        LineSeg& s = segs[i];
        if (s.Orient == kHorizontal) {
            for (const int16_t v : s.Crossings) {
                if (v - s.X1 >= 1 && v - s.X1 <= 2) s.X1 = v;
                if (s.X2 - v >= 1 && s.X2 - v <= 2) s.X2 = v;
            }
        } else {
            for (auto it = s.Crossings.rbegin(); it != s.Crossings.rend(); ++it) {
                const int16_t v = *it;
                if (v - s.Y1 >= 1 && v - s.Y1 <= 2) s.Y1 = v;
                if (s.Y2 - v >= 1 && s.Y2 - v <= 2) s.Y2 = v;
            }
        }
    }
}

namespace {

// Where a group lies and which way: the extent of the member that joined it last.
struct GroupExtent {
    int16_t Orient = kHorizontal;
    int16_t MinX = 0;
    int16_t MaxX = 0;
    int16_t MinY = 0;
    int16_t MaxY = 0;
};

GroupExtent ExtentOf(const LineSeg& s) {
    return {s.Orient, std::min(s.X1, s.X2), std::max(s.X1, s.X2), std::min(s.Y1, s.Y2), std::max(s.Y1, s.Y2)};
}

void SetExtent(ParallelGroup& g, const LineSeg& s) {
    const GroupExtent e = ExtentOf(s);
    g.MinX = e.MinX;
    g.MaxX = e.MaxX;
    g.MinY = e.MinY;
    g.MaxY = e.MaxY;
}

bool JoinsGroup(const GroupExtent& g, const LineSeg& s, const DetectionLimits& limits) {
    if (g.Orient != s.Orient) return false;
    if (AbsDiff(s.X1, g.MinX) >= limits.BoxSpanLimitX || AbsDiff(s.Y1, g.MinY) >= limits.BoxSpanLimitY) return false;
    const int minX = std::min(s.X1, s.X2);
    const int maxX = std::max(s.X1, s.X2);
    const int minY = std::min(s.Y1, s.Y2);
    const int maxY = std::max(s.Y1, s.Y2);
    if (s.Orient == kHorizontal)
        return (AbsDiff(maxY, g.MaxY) <= 1 || AbsDiff(minY, g.MinY) <= 1) &&
               (AbsDiff(maxX, g.MaxX) <= 3 || AbsDiff(minX, g.MinX) <= 3);
    return (AbsDiff(maxX, g.MaxX) <= 1 || AbsDiff(minX, g.MinX) <= 1) &&
           (AbsDiff(maxY, g.MaxY) <= 3 || AbsDiff(minY, g.MinY) <= 3);
}

bool JoinsGroup(const ParallelGroup& g, const LineSeg& s, const DetectionLimits& limits) {
    return JoinsGroup(GroupExtent{g.Orient, g.MinX, g.MaxX, g.MinY, g.MaxY}, s, limits);
}

// Whether the bucketed search below applies: straight segments (Y1 = Y2 for horizontal ones,
// X1 = X2 for vertical ones, as they are made) on the page; `maxLine` gets the highest row or
// column they lie on.
bool StraightSegments(const std::vector<LineSeg>& segs, int& maxLine) {
    maxLine = 0;
    bool straight = true;
    for (const LineSeg& s : segs) {
        straight = straight && (s.Orient == kHorizontal ? s.Y1 == s.Y2 : s.X1 == s.X2) && s.X1 >= 0 && s.Y1 >= 0;
        maxLine = std::max<int>(maxLine, s.Orient == kHorizontal ? s.Y1 : s.X1);
    }
    return straight;
}

using GroupEntry = std::pair<int, int>;  // (start along the line, group)

// The groups by the row (column) of their last member, for any order of the segments: a bucket
// per row and per column.
class LineBuckets {
public:
    explicit LineBuckets(int maxLine) {
        lines_[0].resize(static_cast<size_t>(maxLine) + 1);
        lines_[1].resize(static_cast<size_t>(maxLine) + 1);
    }
    void Advance(int, int) {}
    std::vector<GroupEntry>* At(int orient, int line) { return &lines_[orient][line]; }

private:
    std::vector<std::vector<GroupEntry>> lines_[2];
};

// The same when the segments of each orientation come in order of their row (column), as the
// line stages make them: a segment on line L can only meet groups on lines L - 1 and L, and no
// group left on a lower line is ever met again, so only those two lines are kept.
class RollingBuckets {
public:
    void Advance(int orient, int line) {
        Rolling& r = rolling_[orient];
        if (line == r.line) return;
        if (line == r.line + 1) r.below.swap(r.on);
        else r.below.clear();
        r.on.clear();
        r.line = line;
    }
    std::vector<GroupEntry>* At(int orient, int line) {
        Rolling& r = rolling_[orient];
        if (line == r.line) return &r.on;
        if (line == r.line - 1) return &r.below;
        return nullptr;
    }

private:
    struct Rolling {
        int line = -2;
        std::vector<GroupEntry> below;
        std::vector<GroupEntry> on;
    };
    Rolling rolling_[2];
};

// The grouping of straight segments: join(i, g) is called for each segment i in list order with
// the group it joins, g == -1 for a new group (numbered in order of creation). A horizontal
// segment can only join a horizontal group whose last member lies on a row next to it (a vertical
// one, a column next to it), so the groups are kept in buckets by that row or column and only
// three buckets are searched; the group taken is the one with the lowest index that the segment
// joins. Within a bucket the groups are kept in order of their start along the line (MinX of a
// horizontal group, MinY of a vertical one): only those whose start lies within the span limit of
// the segment's start can take it, so only that stretch of each bucket is tried.
template <class Buckets, class Join>
void GroupStraight(const std::vector<LineSeg>& segs, int maxLine, const DetectionLimits& limits, Buckets& buckets,
                   Join&& join) {
    std::vector<GroupExtent> groups;
    groups.reserve(segs.size());
    auto startOf = [](const GroupExtent& g) { return g.Orient == kHorizontal ? g.MinX : g.MinY; };
    for (int i = 0; i < static_cast<int>(segs.size()); ++i) {
        const LineSeg& s = segs[i];
        const bool horizontal = s.Orient == kHorizontal;
        const int orient = horizontal ? 0 : 1;
        const int line = horizontal ? s.Y1 : s.X1;
        const int at = horizontal ? s.X1 : s.Y1;
        const int span = horizontal ? limits.BoxSpanLimitX : limits.BoxSpanLimitY;
        buckets.Advance(orient, line);
        int target = -1;
        int from = -1;
        for (int l = std::max(0, line - 1); l <= std::min(maxLine, line + 1); ++l) {
            const std::vector<GroupEntry>* bucket = buckets.At(orient, l);
            if (!bucket) continue;
            auto it = std::lower_bound(bucket->begin(), bucket->end(), GroupEntry{at - span + 1, INT_MIN});
            for (; it != bucket->end() && it->first <= at + span - 1; ++it) {
                const int g = it->second;
                if ((target < 0 || g < target) && JoinsGroup(groups[g], s, limits)) {
                    target = g;
                    from = l;
                }
            }
        }
        join(i, target);
        int g = target;
        if (target >= 0) {
            std::vector<GroupEntry>& old = *buckets.At(orient, from);
            const int was = startOf(groups[target]);
            old.erase(std::find(std::lower_bound(old.begin(), old.end(), GroupEntry{was, INT_MIN}), old.end(),
                                GroupEntry{was, target}));
            groups[target] = ExtentOf(s);
        } else {
            g = static_cast<int>(groups.size());
            groups.push_back(ExtentOf(s));
        }
        std::vector<GroupEntry>& to = *buckets.At(orient, line);
        const GroupEntry entry{startOf(groups[g]), g};
        to.insert(std::upper_bound(to.begin(), to.end(), entry), entry);
    }
}

// GroupStraight with the buckets the order of the segments allows.
template <class Join>
void GroupStraight(const std::vector<LineSeg>& segs, int maxLine, const DetectionLimits& limits, Join&& join) {
    int last[2] = {-1, -1};
    bool inOrder = true;
    for (const LineSeg& s : segs) {
        const int orient = s.Orient == kHorizontal ? 0 : 1;
        const int line = orient == 0 ? s.Y1 : s.X1;
        inOrder = inOrder && line >= last[orient];
        last[orient] = line;
    }
    if (inOrder) {
        RollingBuckets buckets;
        GroupStraight(segs, maxLine, limits, buckets, join);
    } else {
        LineBuckets buckets(maxLine);
        GroupStraight(segs, maxLine, limits, buckets, join);
    }
}

}  // namespace

void GroupParallels(DetectionState& state) {
    state.Groups.clear();
    // The segments move into their groups (their crossing lists with them); KeepBestParallel
    // rebuilds the list from the groups, and nothing reads the list in between.
    std::vector<LineSeg>& segs = state.SegmentList;
    auto joinOrStart = [&](LineSeg& s, int target) {
        if (target < 0) {
            target = static_cast<int>(state.Groups.size());
            state.Groups.emplace_back();
            state.Groups.back().Orient = s.Orient;
        }
        ParallelGroup& g = state.Groups[target];
        SetExtent(g, s);
        g.Members.push_back(std::move(s));
        return target;
    };
    // With the index off, or segments that are not straight, every group is tried in order.
    int maxLine = 0;
    if (!state.UseSpatialIndex || !StraightSegments(segs, maxLine)) {
        for (LineSeg& s : segs) {
            int target = -1;
            for (int g = 0; g < static_cast<int>(state.Groups.size()); ++g)
                if (JoinsGroup(state.Groups[g], s, state.limits)) {
                    target = g;
                    break;
                }
            joinOrStart(s, target);
        }
        return;
    }
    std::vector<int> groupOf(segs.size());
    GroupStraight(segs, maxLine, state.limits, [&](int i, int g) { groupOf[i] = g; });
    state.Groups.reserve(segs.size());
    for (size_t i = 0; i < segs.size(); ++i) joinOrStart(segs[i], groupOf[i]);
}

void GroupParallels(DetectionState& state, ParallelPicks& picks) {
    picks.Best.clear();
    picks.Made = false;
    int maxLine = 0;
    if (!state.UseSpatialIndex || !StraightSegments(state.SegmentList, maxLine)) {
        GroupParallels(state);
        return;
    }
    state.Groups.clear();
    // The member KeepBestParallel takes, found as the members join: the first with exactly two
    // crossings, else the first of the longest runs (a run of length 0 is never taken).
    struct Pick {
        int best = -1;
        int16_t length = 0;
        bool settled = false;
    };
    std::vector<Pick> best;
    best.reserve(state.SegmentList.size());
    const std::vector<LineSeg>& segs = state.SegmentList;
    GroupStraight(segs, maxLine, state.limits, [&](int i, int g) {
        if (g < 0) {
            g = static_cast<int>(best.size());
            best.emplace_back();
        }
        Pick& p = best[g];
        if (p.settled) return;
        const LineSeg& s = segs[i];
        if (s.Crossings.size() == 2) {
            p.best = i;
            p.settled = true;
        } else if (s.RunLength > p.length) {
            p.best = i;
            p.length = s.RunLength;
        }
    });
    picks.Best.reserve(best.size());
    for (const Pick& p : best) picks.Best.push_back(p.best);
    picks.Made = true;
}

void KeepBestParallel(DetectionState& state) {
    std::vector<LineSeg> kept;
    kept.reserve(state.Groups.size());
    for (ParallelGroup& g : state.Groups) {
        int best = -1;
        int bestLength = 0;
        for (int m = 0; m < static_cast<int>(g.Members.size()); ++m) {
            const LineSeg& member = g.Members[m];
            if (member.Crossings.size() == 2) {
                best = m;
                break;
            }
            if (member.RunLength > bestLength) {
                best = m;
                bestLength = member.RunLength;
            }
        }
        g.Best = static_cast<int16_t>(best);
        if (best < 0) continue;
        LineSeg seg = std::move(g.Members[best]);
        seg.Label = -1;
        kept.push_back(std::move(seg));
    }
    state.SegmentList = std::move(kept);
    state.Groups.clear();
}

void KeepBestParallel(DetectionState& state, ParallelPicks& picks) {
    if (!picks.Made) {
        KeepBestParallel(state);
        return;
    }
    std::vector<LineSeg> kept;
    kept.reserve(picks.Best.size());
    for (const int best : picks.Best) {
        if (best < 0) continue;
        LineSeg seg = std::move(state.SegmentList[best]);
        seg.Label = -1;
        kept.push_back(std::move(seg));
    }
    state.SegmentList = std::move(kept);
    state.Groups.clear();
    picks.Best.clear();
    picks.Made = false;
}

}  // namespace tallyfox
