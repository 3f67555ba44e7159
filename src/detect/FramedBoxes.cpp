// Framed boxes, on packed ink (PackedInk.h). Gaps of up to `gap` cells in a row or a column are
// closed (a paper cell becomes ink when there is ink within `gap` cells before it and within `gap`
// cells after it along the row, or the same along the column), so that broken and dotted outlines
// enclose their paper. The paper is then labelled in runs: each row's paper runs, joined by union-find
// with the overlapping runs of the row below (4-connected paper, so a gap at a corner does not leak).
// A region that does not touch the page's edge and whose extent fits the box size is a candidate;
// its shape is judged from its profiles, the paper count of each column and of each row. A box's
// inside fills nearly the whole height in every column and the whole width in every row, up to a
// ragged pixel or two at the lines and whatever is printed inside; a round counter ("O", "D", "g")
// thins out over many columns towards its sides.
#include "detect/FramedBoxes.h"

#include <algorithm>
#include <numeric>

#include "detect/Common.h"
#include "detect/PackedInk.h"

namespace tallyfox {

namespace {

struct PaperRun {
    int y;
    int s;
    int e;  // cells s .. e - 1
};

int FindRoot(std::vector<int>& parent, int i) {
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

void Unite(std::vector<int>& parent, int a, int b) {
    a = FindRoot(parent, a);
    b = FindRoot(parent, b);
    if (a == b) return;
    if (a < b) parent[b] = a;
    else parent[a] = b;
}

// Row word j of `row` shifted so that bit x holds the bit of column x - k (k > 0: ink to the left)
// or of column x + k (k < 0: ink to the right); k below 64.
uint64_t Shifted(const uint64_t* row, int words, int j, int k) {
    if (k > 0) return (row[j] << k) | (j > 0 ? row[j - 1] >> (64 - k) : 0);
    k = -k;
    return (row[j] >> k) | (j + 1 < words ? row[j + 1] << (64 - k) : 0);
}

// Closes gaps of up to `gap` cells: a paper cell becomes ink when there is ink within `gap` cells
// before it and within `gap` cells after it along its row, or the same along its column.
PackedInk CloseGaps(const PackedInk& in, int gap) {
    PackedInk out = in;
    const int words = in.Words;
    const int height = in.Height;
    if (gap <= 0 || words == 0) return out;
    gap = std::min(gap, 63);
    const uint64_t lastMask = (in.Width & 63) ? ~uint64_t{0} >> (64 - (in.Width & 63)) : ~uint64_t{0};
    std::vector<uint64_t> below(words);
    std::vector<uint64_t> above(words);
    for (int y = 0; y < height; ++y) {
        const uint64_t* row = in.Row(y);
        uint64_t* o = out.Row(y);
        std::fill(below.begin(), below.end(), 0);
        std::fill(above.begin(), above.end(), 0);
        for (int k = 1; k <= gap; ++k) {
            if (y - k >= 0) {
                const uint64_t* r = in.Row(y - k);
                for (int j = 0; j < words; ++j) below[j] |= r[j];
            }
            if (y + k < height) {
                const uint64_t* r = in.Row(y + k);
                for (int j = 0; j < words; ++j) above[j] |= r[j];
            }
        }
        for (int j = 0; j < words; ++j) {
            uint64_t left = 0;
            uint64_t right = 0;
            for (int k = 1; k <= gap; ++k) {
                left |= Shifted(row, words, j, k);
                right |= Shifted(row, words, j, -k);
            }
            o[j] |= (left & right) | (below[j] & above[j]);
        }
        o[words - 1] &= lastMask;
    }
    return out;
}

struct Region {
    int minX;
    int maxX;
    int minY;
    int maxY;
    long long area;
    bool open;  // joined to paper that is no box's inside (wider than a box, or at the page's edge)
};

// The first and last index whose value reaches `share` percent of the largest value.
std::pair<int, int> Core(const std::vector<int>& profile, int share) {
    const int top = *std::max_element(profile.begin(), profile.end());
    int first = 0;
    int last = static_cast<int>(profile.size()) - 1;
    while (first < last && 100LL * profile[first] < static_cast<long long>(share) * top) ++first;
    while (last > first && 100LL * profile[last] < static_cast<long long>(share) * top) --last;
    return {first, last};
}

// The share (percent) of the side's length inked on the best of the three lines at the side.
int SideInk(const PageBitmap& page, const DetectedBox& b, bool row, int at) {
    int best = 0;
    const int lo = row ? b.X1 : b.Y1;
    const int hi = row ? b.X2 : b.Y2;
    for (int d = -1; d <= 1; ++d) {
        const int line = at + d;
        int count = 0;
        for (int p = lo; p <= hi; ++p) {
            const int x = row ? p : line;
            const int y = row ? line : p;
            if (page.Contains(x, y) && page.Work(x, y)) ++count;
        }
        best = std::max(best, count);
    }
    return static_cast<int>(100LL * best / std::max(1, hi - lo + 1));
}

bool Overlap(const DetectedBox& a, const DetectedBox& b) {
    return a.X1 <= b.X2 && b.X1 <= a.X2 && a.Y1 <= b.Y2 && b.Y1 <= a.Y2;
}

// The framed boxes of one page of packed ink, appended to `out`.
void FramedIn(const PackedInk& ink, const DetectionLimits& limits, int ragged, std::vector<DetectedBox>& out) {
    const int width = ink.Width;
    const int height = ink.Height;
    const int widest = limits.BoxMaxWidth - 1;  // paper across the widest box

    // Paper runs, row by row. A run wider than any box's inside or at the page's edge is open: it
    // takes no part in the labelling, and a run it touches marks its region open.
    std::vector<PaperRun> runs;
    std::vector<int> rowFirst(static_cast<size_t>(height) + 1, 0);
    std::vector<uint64_t> paper(ink.Words);
    for (int y = 0; y < height; ++y) {
        rowFirst[y] = static_cast<int>(runs.size());
        const uint64_t* row = ink.Row(y);
        for (int j = 0; j < ink.Words; ++j) paper[j] = ~row[j];
        ForEachRun(paper.data(), width, [&](int s, int e) { runs.push_back({y, s, e}); });
    }
    rowFirst[height] = static_cast<int>(runs.size());
    const int n = static_cast<int>(runs.size());
    std::vector<uint8_t> state(n);  // 1 open run, 2 touches an open run
    for (int i = 0; i < n; ++i) {
        const PaperRun& r = runs[i];
        state[i] = r.e - r.s > widest || r.s == 0 || r.e == width || r.y == 0 || r.y == height - 1;
    }
    std::vector<int> parent(n);
    std::iota(parent.begin(), parent.end(), 0);
    for (int y = 1; y < height; ++y) {
        int i = rowFirst[y - 1];
        int j = rowFirst[y];
        const int iEnd = rowFirst[y];
        const int jEnd = rowFirst[y + 1];
        while (i < iEnd && j < jEnd) {
            const PaperRun& a = runs[i];
            const PaperRun& b = runs[j];
            if (a.s < b.e && b.s < a.e) {
                const bool openA = state[i] == 1;
                const bool openB = state[j] == 1;
                if (!openA && !openB) Unite(parent, i, j);
                else if (openA != openB) state[openA ? j : i] = 2;
            }
            if (a.e < b.e) ++i;
            else ++j;
        }
    }

    // Regions of the runs that are not open; a root has the lowest index of its region.
    std::vector<int> regionOf(n, -1);
    std::vector<Region> regions;
    for (int i = 0; i < n; ++i) {
        if (state[i] == 1) continue;
        const int r = FindRoot(parent, i);
        const PaperRun& run = runs[i];
        if (r == i) {
            regionOf[i] = static_cast<int>(regions.size());
            regions.push_back({run.s, run.e - 1, run.y, run.y, 0, false});
        }
        const int id = regionOf[i] = regionOf[r];
        Region& g = regions[id];
        g.minX = std::min(g.minX, run.s);
        g.maxX = std::max(g.maxX, run.e - 1);
        g.maxY = std::max(g.maxY, run.y);
        g.area += run.e - run.s;
        g.open = g.open || state[i] == 2;
    }

    // Candidates: closed regions whose box (paper plus one cell) fits the limits; their profiles.
    std::vector<int> candidate(regions.size(), -1);
    std::vector<int> ids;
    for (int id = 0; id < static_cast<int>(regions.size()); ++id) {
        const Region& g = regions[id];
        const int w = g.maxX - g.minX + 2;
        const int h = g.maxY - g.minY + 2;
        if (g.open || w < limits.BoxMinWidth || w > limits.BoxMaxWidth || h < limits.BoxMinHeight || h > limits.BoxMaxHeight)
            continue;
        candidate[id] = static_cast<int>(ids.size());
        ids.push_back(id);
    }
    if (ids.empty()) return;
    std::vector<std::vector<int>> colCount(ids.size());
    std::vector<std::vector<int>> rowCount(ids.size());
    for (size_t c = 0; c < ids.size(); ++c) {
        const Region& g = regions[ids[c]];
        colCount[c].assign(g.maxX - g.minX + 1, 0);
        rowCount[c].assign(g.maxY - g.minY + 1, 0);
    }
    for (int i = 0; i < n; ++i) {
        if (regionOf[i] < 0) continue;
        const int c = candidate[regionOf[i]];
        if (c < 0) continue;
        const PaperRun& run = runs[i];
        const Region& g = regions[regionOf[i]];
        rowCount[c][run.y - g.minY] += run.e - run.s;
        for (int x = run.s; x < run.e; ++x) ++colCount[c][x - g.minX];
    }

    for (size_t c = 0; c < ids.size(); ++c) {
        const Region& g = regions[ids[c]];
        const auto [xl, xr] = Core(colCount[c], 85);
        const auto [yb, yt] = Core(rowCount[c], 85);
        const int cols = static_cast<int>(colCount[c].size());
        const int rows = static_cast<int>(rowCount[c].size());
        if (xl > ragged || cols - 1 - xr > ragged || yb > ragged || rows - 1 - yt > ragged) continue;
        const int w = xr - xl + 2;
        const int h = yt - yb + 2;
        if (w < limits.BoxMinWidth || h < limits.BoxMinHeight) continue;
        // Whatever is printed inside may cover part of it, but most of a box's inside is paper.
        if (10 * g.area < 3LL * (xr - xl + 1) * (yt - yb + 1)) continue;
        DetectedBox box;
        box.X1 = Coord16(g.minX + xl - 1);
        box.X2 = Coord16(g.minX + xr + 1);
        box.Y1 = Coord16(g.minY + yb - 1);
        box.Y2 = Coord16(g.minY + yt + 1);
        box.Valid = true;
        out.push_back(box);
    }
}

}  // namespace

std::vector<DetectedBox> FindFramedBoxes(const PageBitmap& page, const DetectionLimits& limits) {
    std::vector<DetectedBox> found;
    const int width = page.PageWidth;
    const int height = page.PageHeight;
    if (width < 3 || height < 3 || page.WorkMatrix.size() < static_cast<size_t>(height) * page.PaddedWidth) return found;
    const int minSide = std::max(1, std::min<int>(limits.BoxMinWidth, limits.BoxMinHeight));
    // The gaps closed and the raggedness allowed grow with the box size, i.e. with the resolution:
    // at 200 dpi with the smallest box of 16, gaps of 3 and 2 ragged cells.
    const int gap = std::max(2, (3 * minSide + 8) / 16);
    const int ragged = std::max(2, minSide / 8);

    PackedInk ink;
    PackMatrix(page.WorkMatrix.data(), page.PaddedWidth, width, height, ink);
    // The page as it is, where a letter close to a line stays apart from it; then with the gaps
    // closed, for broken and dotted outlines, taking the boxes the first pass did not find.
    FramedIn(ink, limits, ragged, found);
    const size_t asPrinted = found.size();
    std::vector<DetectedBox> bridged;
    FramedIn(CloseGaps(ink, gap), limits, ragged, bridged);
    for (const DetectedBox& b : bridged) {
        bool clash = false;
        for (size_t k = 0; k < asPrinted && !clash; ++k) clash = Overlap(b, found[k]);
        if (!clash) found.push_back(b);
    }
    return found;
}

void MergeFramedBoxes(const PageBitmap& page, DetectionState& state, const std::vector<DetectedBox>& framed) {
    const DetectionLimits& lim = state.limits;
    const int near = std::max(2, std::min<int>(lim.BoxMinWidth, lim.BoxMinHeight) / 8) + 1;
    std::vector<uint8_t> used(framed.size(), 0);
    std::vector<DetectedBox> kept;
    kept.reserve(state.BoxList.size() + framed.size());
    for (const DetectedBox& b : state.BoxList) {
        bool matched = false;
        for (size_t f = 0; f < framed.size(); ++f) {
            const DetectedBox& o = framed[f];
            if (used[f] || AbsDiff(o.X1, b.X1) > near || AbsDiff(o.X2, b.X2) > near || AbsDiff(o.Y1, b.Y1) > near ||
                AbsDiff(o.Y2, b.Y2) > near)
                continue;
            used[f] = 1;
            matched = true;
            // Within a pixel the segment stages' edges stand; further off (an edge pushed onto a
            // neighbour's line, say) the enclosed paper gives the edges.
            const bool same = AbsDiff(o.X1, b.X1) <= 1 && AbsDiff(o.X2, b.X2) <= 1 && AbsDiff(o.Y1, b.Y1) <= 1 &&
                              AbsDiff(o.Y2, b.Y2) <= 1;
            kept.push_back(same ? b : o);
            break;
        }
        if (matched) continue;
        // No rectangle of paper at its place (a mark crosses it, or its outline has a gap too long
        // to close): still a box when its sides are inked lines, three of them whole.
        const int sides[4] = {SideInk(page, b, true, b.Y1), SideInk(page, b, true, b.Y2), SideInk(page, b, false, b.X1),
                              SideInk(page, b, false, b.X2)};
        const int whole = static_cast<int>(std::count_if(sides, sides + 4, [](int v) { return v >= 95; }));
        if (whole >= 3 && *std::min_element(sides, sides + 4) >= 50) kept.push_back(b);
    }
    const size_t fromSegments = kept.size();
    for (size_t f = 0; f < framed.size(); ++f) {
        if (used[f]) continue;
        bool clash = false;
        for (size_t k = 0; k < fromSegments && !clash; ++k) clash = Overlap(framed[f], kept[k]);
        if (!clash) kept.push_back(framed[f]);
    }
    // A box found only as enclosed paper needs another box of its size on a page of several boxes:
    // a single odd size there is more likely the counter of a letter than a check box.
    const int like = near;
    auto alike = [&](const DetectedBox& a, const DetectedBox& b) {
        return AbsDiff(a.X2 - a.X1, b.X2 - b.X1) <= like && AbsDiff(a.Y2 - a.Y1, b.Y2 - b.Y1) <= like;
    };
    if (kept.size() >= 3) {
        std::vector<uint8_t> alone(kept.size(), 0);
        for (size_t i = fromSegments; i < kept.size(); ++i) {
            bool partner = false;
            for (size_t j = 0; j < kept.size() && !partner; ++j) partner = j != i && alike(kept[i], kept[j]);
            alone[i] = !partner;
        }
        size_t to = fromSegments;
        for (size_t i = fromSegments; i < kept.size(); ++i)
            if (!alone[i]) kept[to++] = kept[i];
        kept.resize(to);
    }
    state.BoxList = std::move(kept);
    state.LabelCount = Coord16(static_cast<long long>(state.BoxList.size()));
}

}  // namespace tallyfox
