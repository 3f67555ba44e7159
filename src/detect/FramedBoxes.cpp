// Framed boxes, on packed ink (PackedInk.h). Gaps of up to `gap` cells in a row or a column are
// closed (a paper cell becomes ink when there is ink within `gap` cells before it and within `gap`
// cells after it along the row, or the same along the column), so that broken and dotted outlines
// enclose their paper. The paper is then labelled in runs: each row's paper runs, joined by union-find
// with the overlapping runs of the row below (4-connected paper, so a gap at a corner does not leak);
// runs wider than any box's inside or at the page's edge are left out and mark the regions they touch
// as open. A closed region whose extent fits the box size is a candidate; its shape is judged from its
// profiles, the paper count of each column and of each row. A box's inside fills nearly the whole
// height in every column and the whole width in every row, up to a ragged pixel or two at the lines
// and whatever is printed inside; a round counter ("O", "D", "g") thins out over many columns towards
// its sides. Closing can join a letter printed close to a line to it; a candidate that fails is looked
// at again around its place on the page as printed, with a flood fill of the paper in that window.
#include "detect/FramedBoxes.h"

#include <algorithm>
#include <numeric>

#include "detect/Common.h"
#include "detect/PackedInk.h"

namespace tallyfox {

namespace {

// A run of paper, cells s .. e - 1 of its row; the runs of a row are kept together, in order, so
// the row needs no field of its own. Coord is 16 bits wide on every page up to 65 535 cells wide.
template <class Coord>
struct PaperRun {
    Coord s;
    Coord e;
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

// out = in shifted along the row by k cells (0 < |k| < 64): bit x of out is bit x - k of in (k > 0,
// the cell k to the left) or bit x + |k| (k < 0, the cell to the right); cells off the row are paper.
void ShiftRow(const uint64_t* in, uint64_t* out, int words, int k) {
    if (k > 0) {
        for (int j = words - 1; j > 0; --j) out[j] = (in[j] << k) | (in[j - 1] >> (64 - k));
        out[0] = in[0] << k;
    } else {
        k = -k;
        for (int j = 0; j + 1 < words; ++j) out[j] = (in[j] >> k) | (in[j + 1] << (64 - k));
        out[words - 1] = in[words - 1] >> k;
    }
}

// The OR of the cells 1 .. gap away on one side along the row (dir +1: to the left, -1: to the
// right), by doubling windows: [1, 1], [1, 2], [1, 4], ..., then two windows overlapping to [1, gap].
void WindowRow(const uint64_t* in, uint64_t* out, uint64_t* scratch, int words, int gap, int dir) {
    ShiftRow(in, out, words, dir);
    int window = 1;
    while (2 * window <= gap) {
        ShiftRow(out, scratch, words, dir * window);
        for (int j = 0; j < words; ++j) out[j] |= scratch[j];
        window *= 2;
    }
    if (window < gap) {
        ShiftRow(out, scratch, words, dir * (gap - window));
        for (int j = 0; j < words; ++j) out[j] |= scratch[j];
    }
}

// The OR of rows from .. to (inclusive, clipped to the page) into out.
void OrOfRows(const PackedInk& in, int from, int to, uint64_t* out) {
    const int words = in.Words;
    std::fill_n(out, words, uint64_t{0});
    for (int y = std::max(from, 0); y <= std::min(to, in.Height - 1); ++y) {
        const uint64_t* r = in.Row(y);
        for (int j = 0; j < words; ++j) out[j] |= r[j];
    }
}

// Closes gaps of up to `gap` cells: a paper cell becomes ink when there is ink within `gap` cells
// before it and within `gap` cells after it along its row, or the same along its column. The rows
// are made one at a time from the bottom up, so that no page-sized buffer is needed: per row y the
// ink of the gap rows below it, W(y) = rows y - gap .. y - 1, and of the gap rows above it, which
// is W(y + gap + 1). Each W is made once, from gap rows, and kept in a ring of gap + 2 rows.
class GapCloser {
public:
    GapCloser(const PackedInk& in, int gap) : in_(in), gap_(std::min(gap, 63)), words_(in.Words) {
        lastMask_ = (in.Width & 63) ? ~uint64_t{0} >> (64 - (in.Width & 63)) : ~uint64_t{0};
        if (gap_ <= 0 || words_ == 0) return;
        ringRows_ = gap_ + 2;
        ring_.resize(static_cast<size_t>(ringRows_) * words_);
        for (int y = 0; y <= gap_ && y < in.Height; ++y) OrOfRows(in, y - gap_, y - 1, Window(y));
        left_.resize(words_);
        right_.resize(words_);
        scratch_.resize(words_);
    }

    // Row y of the closed ink into out (Words words); rows are asked for in turn from 0.
    void Row(int y, uint64_t* out) {
        const uint64_t* row = in_.Row(y);
        const int words = words_;
        if (gap_ <= 0 || words == 0) {
            std::copy_n(row, words, out);
            return;
        }
        uint64_t* a = Window(y + gap_ + 1);  // the slot of W(y - 1), which is no longer needed
        OrOfRows(in_, y + 1, y + gap_, a);
        const uint64_t* b = Window(y);
        // A row without ink closes no gap along itself.
        if (std::any_of(row, row + words, [](uint64_t w) { return w != 0; })) {
            WindowRow(row, left_.data(), scratch_.data(), words, gap_, 1);
            WindowRow(row, right_.data(), scratch_.data(), words, gap_, -1);
            for (int j = 0; j < words; ++j) out[j] = row[j] | (left_[j] & right_[j]) | (b[j] & a[j]);
        } else {
            for (int j = 0; j < words; ++j) out[j] = row[j] | (b[j] & a[j]);
        }
        out[words - 1] &= lastMask_;
    }

private:
    uint64_t* Window(int y) { return ring_.data() + static_cast<size_t>(y % ringRows_) * words_; }

    const PackedInk& in_;
    int gap_;
    int words_;
    int ringRows_ = 1;
    uint64_t lastMask_ = 0;
    std::vector<uint64_t> ring_;
    std::vector<uint64_t> left_;
    std::vector<uint64_t> right_;
    std::vector<uint64_t> scratch_;
};

// The bits of word j of a row that lie in s .. e - 1.
uint64_t RangeMask(int j, int s, int e) {
    const int lo = std::max(s, 64 * j) - 64 * j;
    const int hi = std::min(e, 64 * j + 64) - 64 * j;  // 1 .. 64
    return (hi == 64 ? ~uint64_t{0} : (uint64_t{1} << hi) - 1) & (~uint64_t{0} << lo);
}

void ClearRange(uint64_t* row, int s, int e) {
    for (int j = s >> 6; j <= (e - 1) >> 6; ++j) row[j] &= ~RangeMask(j, s, e);
}

bool AnyInRange(const uint64_t* row, int s, int e) {
    if ((s >> 6) == ((e - 1) >> 6)) return (row[s >> 6] >> (s & 63)) & (~uint64_t{0} >> (64 - (e - s)));
    for (int j = s >> 6; j <= (e - 1) >> 6; ++j)
        if (row[j] & RangeMask(j, s, e)) return true;
    return false;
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
// The work matrix is read from its packed form `work` when the pipeline carried it (the byte
// matrix is then not kept), else from WorkMatrix.
int SideInk(const PageBitmap& page, const PackedInk& work, const DetectedBox& b, bool row, int at) {
    const bool packed = work.SameShape(page.PageWidth, page.PageHeight) && !work.Bits.empty();
    if (!packed && page.WorkMatrix.size() < static_cast<size_t>(std::max(page.PageHeight, 0)) * page.PaddedWidth)
        return 0;
    int best = 0;
    const int lo = row ? b.X1 : b.Y1;
    const int hi = row ? b.X2 : b.Y2;
    for (int d = -1; d <= 1; ++d) {
        const int line = at + d;
        int count = 0;
        if (packed) {
            if (lo <= hi) count = row ? CountPacked(work, line, lo, line, hi) : CountPacked(work, lo, line, hi, line);
        } else {
            for (int p = lo; p <= hi; ++p) {
                const int x = row ? p : line;
                const int y = row ? line : p;
                if (page.Contains(x, y) && page.Work(x, y)) ++count;
            }
        }
        best = std::max(best, count);
    }
    return static_cast<int>(100LL * best / std::max(1, hi - lo + 1));
}

bool Overlap(const DetectedBox& a, const DetectedBox& b) {
    return a.X1 <= b.X2 && b.X1 <= a.X2 && a.Y1 <= b.Y2 && b.Y1 <= a.Y2;
}

// Whether a paper region with these column and row profiles (first column minX, first row minY) is
// the inside of a box; the box, with its edges on the innermost line of ink, goes to `box`.
bool BoxShape(const std::vector<int>& colCount, const std::vector<int>& rowCount, int minX, int minY, long long area,
              const DetectionLimits& limits, int ragged, DetectedBox& box) {
    auto [xl, xr] = Core(colCount, 85);
    auto [yb, yt] = Core(rowCount, 85);
    const int cols = static_cast<int>(colCount.size());
    const int rows = static_cast<int>(rowCount.size());
    if (xl > ragged || cols - 1 - xr > ragged || yb > ragged || rows - 1 - yt > ragged) {
        // A letter that touches a line takes a bite out of the profiles near that side. The inside
        // of a box still lies flat against all four lines: its outermost row and column on each
        // side hold paper along most of the side, where a round counter only touches its extent.
        const bool flat = 10 * rowCount.front() >= 5 * cols && 10 * rowCount.back() >= 5 * cols &&
                          10 * colCount.front() >= 5 * rows && 10 * colCount.back() >= 5 * rows;
        if (!flat || 2 * area < static_cast<long long>(cols) * rows) return false;
        xl = 0;
        xr = cols - 1;
        yb = 0;
        yt = rows - 1;
    }
    if (xr - xl + 2 < limits.BoxMinWidth || yt - yb + 2 < limits.BoxMinHeight) return false;
    // Whatever is printed inside may cover part of it, but most of a box's inside is paper.
    if (10 * area < 3LL * (xr - xl + 1) * (yt - yb + 1)) return false;
    box.X1 = Coord16(minX + xl - 1);
    box.X2 = Coord16(minX + xr + 1);
    box.Y1 = Coord16(minY + yb - 1);
    box.Y2 = Coord16(minY + yt + 1);
    box.Valid = true;
    return true;
}

struct Extent {
    int minX, minY, maxX, maxY;
};

// The framed boxes of the page of packed ink `work` with its gaps of up to `gap` cells closed,
// appended to `out`; the extents of the regions of box size that are no box's inside go to
// `rejected` when given. The closed rows are made and labelled one at a time.
template <class Coord>
void FramedInRuns(const PackedInk& work, int gap, const DetectionLimits& limits, int ragged,
                  std::vector<DetectedBox>& out, std::vector<Extent>* rejected) {
    using Run = PaperRun<Coord>;
    const int width = work.Width;
    const int height = work.Height;
    const int widest = limits.BoxMaxWidth - 1;  // paper across the widest box

    // Paper runs, row by row. A run wider than any box's inside or at the page's edge is open; open
    // runs take no part in the labelling, they are kept as a bit mask of the row, and a run that
    // touches one (in the row below or above) makes its region open. Only this row's mask and the
    // one below are kept. Each row's runs are joined with the overlapping runs of the row below as
    // soon as they are known; the union always keeps the lower index as the root, so a region's
    // root is its lowest run whatever the order of the unions.
    const int words = work.Words;
    GapCloser closed(work, gap);
    std::vector<uint64_t> masks(2 * static_cast<size_t>(words));
    uint64_t* below = masks.data();
    uint64_t* o = masks.data() + words;
    // Room for a page full of text (about 22 runs a row at 300 dpi); memory is only taken as it is
    // written, so the lists grow without moving.
    const size_t room = static_cast<size_t>(height) * 32;
    std::vector<Run> runs;
    runs.reserve(room);
    std::vector<uint8_t> state;  // 2: touches an open run
    state.reserve(room);
    std::vector<int> parent;
    parent.reserve(room);
    std::vector<int> rowFirst(static_cast<size_t>(height) + 1, 0);
    const uint64_t lastMask = (width & 63) ? ~uint64_t{0} >> (64 - (width & 63)) : ~uint64_t{0};
    for (int y = 0; y < height; ++y) {
        rowFirst[y] = static_cast<int>(runs.size());
        std::swap(below, o);
        closed.Row(y, o);
        for (int j = 0; j < words; ++j) o[j] = ~o[j];
        o[words - 1] &= lastMask;
        if (y == 0) continue;
        if (y < height - 1) {
            ForEachRun(o, width, [&](int s, int e) {
                if (e - s > widest || s == 0 || e == width) return;
                runs.push_back({static_cast<Coord>(s), static_cast<Coord>(e)});
                ClearRange(o, s, e);
            });
        }
        // The open cells of this row and the one below are known now: the runs of each that touch
        // the other's open cells.
        const int first = rowFirst[y];
        const int end = static_cast<int>(runs.size());
        state.resize(end, 0);
        for (int i = first; i < end; ++i)
            if (AnyInRange(below, runs[i].s, runs[i].e)) state[i] = 2;
        for (int i = rowFirst[y - 1]; i < first; ++i)
            if (!state[i] && AnyInRange(o, runs[i].s, runs[i].e)) state[i] = 2;
        for (int i = first; i < end; ++i) parent.push_back(i);
        int i = rowFirst[y - 1];
        int j = first;
        while (i < first && j < end) {
            const Run& a = runs[i];
            const Run& b = runs[j];
            if (a.s < b.e && b.s < a.e) Unite(parent, i, j);
            if (a.e < b.e) ++i;
            else ++j;
        }
    }
    rowFirst[height] = static_cast<int>(runs.size());

    // Regions of the runs that are not open; a root has the lowest index of its region. A run's
    // parent never has a higher index than the run, so in index order the parent's region is known
    // already, and it is the root's; the region numbers replace the parents as they are found.
    std::vector<int>& regionOf = parent;
    std::vector<Region> regions;
    for (int y = 0; y < height; ++y) {
        for (int i = rowFirst[y]; i < rowFirst[y + 1]; ++i) {
            const int s = runs[i].s;
            const int e = runs[i].e;
            int id;
            if (parent[i] == i) {
                id = static_cast<int>(regions.size());
                regions.push_back({s, e - 1, y, y, 0, false});
            } else {
                id = regionOf[parent[i]];
            }
            regionOf[i] = id;
            Region& g = regions[id];
            g.minX = std::min(g.minX, s);
            g.maxX = std::max(g.maxX, e - 1);
            g.maxY = std::max(g.maxY, y);
            g.area += e - s;
            g.open = g.open || state[i] == 2;
        }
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
    // The column counts are gathered as differences (+1 where a run starts, -1 past its end) and
    // summed up afterwards.
    for (size_t c = 0; c < ids.size(); ++c) {
        const Region& g = regions[ids[c]];
        colCount[c].assign(g.maxX - g.minX + 2, 0);
        rowCount[c].assign(g.maxY - g.minY + 1, 0);
    }
    for (int y = 0; y < height; ++y) {
        for (int i = rowFirst[y]; i < rowFirst[y + 1]; ++i) {
            const int c = candidate[regionOf[i]];
            if (c < 0) continue;
            const int s = runs[i].s;
            const int e = runs[i].e;
            const Region& g = regions[regionOf[i]];
            rowCount[c][y - g.minY] += e - s;
            ++colCount[c][s - g.minX];
            --colCount[c][e - g.minX];
        }
    }
    for (std::vector<int>& counts : colCount) {
        std::partial_sum(counts.begin(), counts.end(), counts.begin());
        counts.pop_back();
    }

    for (size_t c = 0; c < ids.size(); ++c) {
        const Region& g = regions[ids[c]];
        DetectedBox box;
        if (BoxShape(colCount[c], rowCount[c], g.minX, g.minY, g.area, limits, ragged, box)) out.push_back(box);
        else if (rejected) rejected->push_back({g.minX, g.minY, g.maxX, g.maxY});
    }
}

void FramedIn(const PackedInk& work, int gap, const DetectionLimits& limits, int ragged, std::vector<DetectedBox>& out,
              std::vector<Extent>* rejected = nullptr) {
    if (work.Width <= 65535) FramedInRuns<uint16_t>(work, gap, limits, ragged, out, rejected);
    else FramedInRuns<int>(work, gap, limits, ragged, out, rejected);
}

// The paper regions inside the window x0 .. x1, y0 .. y1 of `ink` that do not reach the window's
// edge, judged as FramedIn judges them.
void FramedInWindow(const PackedInk& ink, int x0, int y0, int x1, int y1, const DetectionLimits& limits, int ragged,
                    std::vector<DetectedBox>& out) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, ink.Width - 1);
    y1 = std::min(y1, ink.Height - 1);
    const int w = x1 - x0 + 1;
    const int h = y1 - y0 + 1;
    if (w < 3 || h < 3) return;
    // 0 ink, 1 paper not yet labelled, 2 labelled.
    std::vector<uint8_t> cell(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const uint64_t* row = ink.Row(y0 + y);
        for (int x = 0; x < w; ++x) {
            const int px = x0 + x;
            cell[static_cast<size_t>(y) * w + x] = ((row[px >> 6] >> (px & 63)) & 1) ? 0 : 1;
        }
    }
    std::vector<int> stack;
    std::vector<int> members;
    for (int start = 0; start < w * h; ++start) {
        if (cell[start] != 1) continue;
        members.clear();
        stack.assign(1, start);
        cell[start] = 2;
        bool open = false;
        int minX = w, maxX = -1, minY = h, maxY = -1;
        while (!stack.empty()) {
            const int c = stack.back();
            stack.pop_back();
            members.push_back(c);
            const int x = c % w;
            const int y = c / w;
            open = open || x == 0 || y == 0 || x == w - 1 || y == h - 1;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            const int next[4] = {x > 0 ? c - 1 : -1, x + 1 < w ? c + 1 : -1, y > 0 ? c - w : -1, y + 1 < h ? c + w : -1};
            for (int q : next)
                if (q >= 0 && cell[q] == 1) {
                    cell[q] = 2;
                    stack.push_back(q);
                }
        }
        const int bw = maxX - minX + 2;
        const int bh = maxY - minY + 2;
        if (open || bw < limits.BoxMinWidth || bw > limits.BoxMaxWidth || bh < limits.BoxMinHeight || bh > limits.BoxMaxHeight)
            continue;
        std::vector<int> cols(maxX - minX + 1, 0);
        std::vector<int> rows(maxY - minY + 1, 0);
        for (int c : members) {
            ++cols[c % w - minX];
            ++rows[c / w - minY];
        }
        DetectedBox box;
        if (BoxShape(cols, rows, x0 + minX, y0 + minY, static_cast<long long>(members.size()), limits, ragged, box))
            out.push_back(box);
    }
}

}  // namespace

std::vector<DetectedBox> FindFramedBoxes(const PageBitmap& page, const DetectionLimits& limits, const PackedInk* packed) {
    std::vector<DetectedBox> found;
    const int width = page.PageWidth;
    const int height = page.PageHeight;
    const bool given = packed && packed->SameShape(width, height) && !packed->Bits.empty();
    if (width < 3 || height < 3 || (!given && page.WorkMatrix.size() < static_cast<size_t>(height) * page.PaddedWidth))
        return found;
    const int minSide = std::max(1, std::min<int>(limits.BoxMinWidth, limits.BoxMinHeight));
    // The gaps closed and the raggedness allowed grow with the box size, i.e. with the resolution:
    // at 200 dpi with the smallest box of 16, gaps of 3 and 2 ragged cells.
    const int gap = std::max(2, (3 * minSide + 8) / 16);
    const int ragged = std::max(2, minSide / 8);

    PackedInk own;
    if (!given) PackMatrix(page.WorkMatrix.data(), page.PaddedWidth, width, height, own);
    const PackedInk& ink = given ? *packed : own;
    // With the gaps closed, for broken and dotted outlines. Closing may join a letter or a mark
    // to a line close to it; a region of box size that then fails as a box is looked at again
    // around its place on the page as printed.
    std::vector<Extent> rejected;
    FramedIn(ink, gap, limits, ragged, found, &rejected);
    std::vector<DetectedBox> again;
    // The window reaches past the region by the gap and is at least a box of the largest size wide
    // and high, since closing may have cut the region off from part of the box's inside.
    for (const Extent& r : rejected) {
        const int cx = (r.minX + r.maxX) / 2;
        const int cy = (r.minY + r.maxY) / 2;
        const int hx = std::max((r.maxX - r.minX) / 2 + gap + 1, limits.BoxMaxWidth / 2 + 2);
        const int hy = std::max((r.maxY - r.minY) / 2 + gap + 1, limits.BoxMaxHeight / 2 + 2);
        FramedInWindow(ink, cx - hx, cy - hy, cx + hx, cy + hy, limits, ragged, again);
    }
    for (const DetectedBox& b : again) {
        bool clash = false;
        for (size_t k = 0; k < found.size() && !clash; ++k) clash = Overlap(b, found[k]);
        if (!clash) found.push_back(b);
    }
    return found;
}

void MergeFramedBoxes(const PageBitmap& page, DetectionState& state, const std::vector<DetectedBox>& framed) {
    const DetectionLimits& lim = state.limits;
    const PackedInk& work = state.WorkInk;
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
        const int sides[4] = {SideInk(page, work, b, true, b.Y1), SideInk(page, work, b, true, b.Y2),
                              SideInk(page, work, b, false, b.X1), SideInk(page, work, b, false, b.X2)};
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
    // A candidate of box assembly that refinement dropped, with no box at its place, is still a box
    // when all four of its sides are inked lines and a box of its size was found: a box crossed or
    // scribbled over by a mark, which leaves no rectangle of paper.
    const size_t found = kept.size();
    for (const DetectedBox& slot : state.Slots) {
        if (slot.Valid || slot.X2 <= slot.X1 || slot.Y2 <= slot.Y1) continue;
        if (slot.X2 - slot.X1 < lim.BoxMinWidth || slot.X2 - slot.X1 > lim.BoxMaxWidth ||
            slot.Y2 - slot.Y1 < lim.BoxMinHeight || slot.Y2 - slot.Y1 > lim.BoxMaxHeight)
            continue;
        bool partner = false;
        for (size_t k = 0; k < found && !partner; ++k) partner = alike(slot, kept[k]);
        bool clash = false;
        for (size_t k = 0; k < kept.size() && !clash; ++k) clash = Overlap(slot, kept[k]);
        if (!partner || clash) continue;
        const int sides[4] = {SideInk(page, work, slot, true, slot.Y1), SideInk(page, work, slot, true, slot.Y2),
                              SideInk(page, work, slot, false, slot.X1), SideInk(page, work, slot, false, slot.X2)};
        if (*std::min_element(sides, sides + 4) < 95) continue;
        DetectedBox box = slot;
        box.Valid = true;
        kept.push_back(box);
    }
    state.BoxList = std::move(kept);
    state.LabelCount = Coord16(static_cast<long long>(state.BoxList.size()));
}

}  // namespace tallyfox
