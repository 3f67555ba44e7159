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

// The cells of runs at least `len` long: along rows (vertical false) or along columns.
PackedInk LongRuns(const PackedInk& in, int len, bool vertical) {
    PackedInk out = in;
    const int words = in.Words;
    const int height = in.Height;
    len = std::min(len, 63);
    if (len <= 1) return out;
    std::vector<uint64_t> eroded(in.Bits.size(), 0);
    // Erosion: a cell starts a run of len cells (to the right, or upward).
    for (int y = 0; y < height; ++y) {
        const uint64_t* row = in.Row(y);
        uint64_t* e = eroded.data() + static_cast<size_t>(y) * words;
        for (int j = 0; j < words; ++j) {
            uint64_t w = row[j];
            for (int k = 1; k < len && w; ++k) {
                if (vertical) w &= y + k < height ? in.Row(y + k)[j] : 0;
                else w &= Shifted(row, words, j, -k);
            }
            e[j] = w;
        }
    }
    // Dilation back over the run.
    for (int y = 0; y < height; ++y) {
        const uint64_t* e = eroded.data() + static_cast<size_t>(y) * words;
        uint64_t* o = out.Row(y);
        for (int j = 0; j < words; ++j) {
            uint64_t w = e[j];
            for (int k = 1; k < len; ++k) {
                if (vertical) w |= y - k >= 0 ? eroded[static_cast<size_t>(y - k) * words + j] : 0;
                else w |= Shifted(e, words, j, k);
            }
            o[j] = w;
        }
    }
    return out;
}

// Closes gaps of up to `gap` cells between pieces of line at least `len` long: in a row between
// two horizontal pieces, in a column between two vertical ones. Letters and marks near a box's
// outline are no such pieces across the gap, so they are not joined to it.
PackedInk CloseGaps(const PackedInk& in, int gap, int len) {
    PackedInk out = in;
    const int words = in.Words;
    const int height = in.Height;
    if (gap <= 0 || words == 0) return out;
    gap = std::min(gap, 63);
    const PackedInk across = LongRuns(in, len, false);
    const PackedInk up = LongRuns(in, len, true);
    const uint64_t lastMask = (in.Width & 63) ? ~uint64_t{0} >> (64 - (in.Width & 63)) : ~uint64_t{0};
    std::vector<uint64_t> below(words);
    std::vector<uint64_t> above(words);
    for (int y = 0; y < height; ++y) {
        const uint64_t* row = across.Row(y);
        uint64_t* o = out.Row(y);
        std::fill(below.begin(), below.end(), 0);
        std::fill(above.begin(), above.end(), 0);
        for (int k = 1; k <= gap; ++k) {
            if (y - k >= 0) {
                const uint64_t* r = up.Row(y - k);
                for (int j = 0; j < words; ++j) below[j] |= r[j];
            }
            if (y + k < height) {
                const uint64_t* r = up.Row(y + k);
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
    int minX = 1 << 30;
    int maxX = -1;
    int minY = 1 << 30;
    int maxY = -1;
    long long area = 0;
    bool border = false;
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

}  // namespace

std::vector<DetectedBox> FindFramedBoxes(const PageBitmap& page, const DetectionLimits& limits) {
    std::vector<DetectedBox> found;
    const int width = page.PageWidth;
    const int height = page.PageHeight;
    if (width < 3 || height < 3 || page.WorkMatrix.size() < static_cast<size_t>(height) * page.PaddedWidth) return found;
    const int minSide = std::max(1, std::min<int>(limits.BoxMinWidth, limits.BoxMinHeight));
    // Gaps closed, the line pieces they join and the raggedness allowed grow with the box size, i.e.
    // with the resolution: at 200 dpi with the smallest box of 16, gaps of 3 between pieces of 4,
    // and 2 ragged cells.
    const int gap = std::max(2, (3 * minSide + 8) / 16);
    const int piece = std::max(3, minSide / 4);
    const int ragged = std::max(2, minSide / 8);

    PackedInk ink;
    PackMatrix(page.WorkMatrix.data(), page.PaddedWidth, width, height, ink);
    const PackedInk closed = CloseGaps(ink, gap, piece);

    // Paper runs, row by row.
    std::vector<PaperRun> runs;
    std::vector<int> rowFirst(static_cast<size_t>(height) + 1, 0);
    std::vector<uint64_t> paper(closed.Words);
    for (int y = 0; y < height; ++y) {
        rowFirst[y] = static_cast<int>(runs.size());
        const uint64_t* row = closed.Row(y);
        for (int j = 0; j < closed.Words; ++j) paper[j] = ~row[j];
        ForEachRun(paper.data(), width, [&](int s, int e) { runs.push_back({y, s, e}); });
    }
    rowFirst[height] = static_cast<int>(runs.size());

    std::vector<int> parent(runs.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (int y = 1; y < height; ++y) {
        int i = rowFirst[y - 1];
        int j = rowFirst[y];
        const int iEnd = rowFirst[y];
        const int jEnd = rowFirst[y + 1];
        while (i < iEnd && j < jEnd) {
            const PaperRun& a = runs[i];
            const PaperRun& b = runs[j];
            if (a.s < b.e && b.s < a.e) Unite(parent, i, j);
            if (a.e < b.e) ++i;
            else ++j;
        }
    }

    // Extent of every region, kept at its root.
    std::vector<Region> regions(runs.size());
    std::vector<int> root(runs.size());
    for (int i = 0; i < static_cast<int>(runs.size()); ++i) {
        const int r = root[i] = FindRoot(parent, i);
        const PaperRun& run = runs[i];
        Region& g = regions[r];
        g.minX = std::min(g.minX, run.s);
        g.maxX = std::max(g.maxX, run.e - 1);
        g.minY = std::min(g.minY, run.y);
        g.maxY = std::max(g.maxY, run.y);
        g.area += run.e - run.s;
        g.border = g.border || run.s == 0 || run.e == width || run.y == 0 || run.y == height - 1;
    }

    // Candidates: inner regions whose box (paper plus one cell) fits the limits.
    std::vector<int> candidate(runs.size(), -1);
    std::vector<int> roots;
    for (int i = 0; i < static_cast<int>(runs.size()); ++i) {
        if (root[i] != i) continue;
        const Region& g = regions[i];
        const int w = g.maxX - g.minX + 2;
        const int h = g.maxY - g.minY + 2;
        if (g.border || w < limits.BoxMinWidth || w > limits.BoxMaxWidth || h < limits.BoxMinHeight || h > limits.BoxMaxHeight)
            continue;
        candidate[i] = static_cast<int>(roots.size());
        roots.push_back(i);
    }
    std::vector<std::vector<int>> colCount(roots.size());
    std::vector<std::vector<int>> rowCount(roots.size());
    for (size_t c = 0; c < roots.size(); ++c) {
        const Region& g = regions[roots[c]];
        colCount[c].assign(g.maxX - g.minX + 1, 0);
        rowCount[c].assign(g.maxY - g.minY + 1, 0);
    }
    for (int i = 0; i < static_cast<int>(runs.size()); ++i) {
        const int c = candidate[root[i]];
        if (c < 0) continue;
        const PaperRun& run = runs[i];
        const Region& g = regions[root[i]];
        rowCount[c][run.y - g.minY] += run.e - run.s;
        for (int x = run.s; x < run.e; ++x) ++colCount[c][x - g.minX];
    }

    for (size_t c = 0; c < roots.size(); ++c) {
        const Region& g = regions[roots[c]];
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
        found.push_back(box);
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
    state.BoxList = std::move(kept);
    state.LabelCount = Coord16(static_cast<long long>(state.BoxList.size()));
}

}  // namespace tallyfox
