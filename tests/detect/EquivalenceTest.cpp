// The faster forms of detection give exactly the results of the plain ones: bridging and run
// scans on packed ink against walks along each row and up each column, steps 1 to 4 as one
// function on packed ink (as the pipeline runs them) against the per-step functions on the byte
// matrices, and the start-point grid against scans of the whole segment list; step by step and in
// the final box list, on generated forms of several sizes, resolutions and line widths and on
// awkward pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "detect/BoxAssembly.h"
#include "detect/BoxRefinement.h"
#include "detect/FramedBoxes.h"
#include "detect/GetBoxes.h"
#include "detect/Intersections.h"
#include "detect/LineSegments.h"
#include "detect/Sorting.h"
#include "support/FormGenerator.h"
#include "support/InkArt.h"
#include "Helpers.h"

namespace tallyfox {
namespace {

// Bridging as described: each row left to right, then each column bottom to top.
void PlainBridgeGaps(PageBitmap& page, DetectionState& state) {
    const DetectionLimits& lim = state.limits;
    state.RowNoLine.assign(page.PageHeight, 0);
    state.ColNoLine.assign(page.PaddedWidth, 0);
    for (int y = 0; y < page.PageHeight; ++y) {
        int current = 0, longest = 0;
        for (int p = 1; p <= page.PageWidth - 2; ++p) {
            if (page.Ink(p - 1, y)) {
                if (page.Ink(p + 1, y)) page.Ink(p, y) = 1;
                ++current;
            } else {
                longest = std::max(longest, current);
                current = 0;
            }
        }
        state.RowNoLine[y] = longest < lim.BoxMinWidth - 6;
    }
    for (int x = 0; x < page.PageWidth; ++x) {
        int current = 0, longest = 0;
        for (int p = 1; p <= page.PageHeight - 2; ++p) {
            if (page.Ink(x, p - 1)) {
                if (page.Ink(x, p + 1)) page.Ink(x, p) = 1;
                ++current;
            } else {
                longest = std::max(longest, current);
                current = 0;
            }
        }
        state.ColNoLine[x] = longest < lim.BoxMinHeight - 6;
    }
}

LineSeg Seg(int x1, int y1, int x2, int y2, int16_t orient) {
    LineSeg s;
    s.X1 = static_cast<int16_t>(x1);
    s.Y1 = static_cast<int16_t>(y1);
    s.X2 = static_cast<int16_t>(x2);
    s.Y2 = static_cast<int16_t>(y2);
    s.Orient = orient;
    s.RunLength = static_cast<int16_t>(orient == kHorizontal ? x2 - x1 : y2 - y1);
    return s;
}

// Runs of every unflagged row and then every unflagged column, with lengths in [minW, maxW] and
// [minH, maxH].
std::vector<LineSeg> PlainRuns(const PageBitmap& page, const DetectionState& state, int minW, int maxW, int minH,
                               int maxH) {
    std::vector<LineSeg> out;
    for (int y = 0; y < page.PageHeight; ++y) {
        if (state.RowNoLine[y]) continue;
        for (int x = 0; x < page.PageWidth;) {
            if (!page.Ink(x, y)) { ++x; continue; }
            const int s = x;
            while (x < page.PageWidth && page.Ink(x, y)) ++x;
            if (x - s >= minW && x - s <= maxW) out.push_back(Seg(s, y, x, y, kHorizontal));
        }
    }
    for (int x = 0; x < page.PageWidth; ++x) {
        if (state.ColNoLine[x]) continue;
        for (int y = 0; y < page.PageHeight;) {
            if (!page.Ink(x, y)) { ++y; continue; }
            const int s = y;
            while (y < page.PageHeight && page.Ink(x, y)) ++y;
            if (y - s >= minH && y - s <= maxH) out.push_back(Seg(x, s, x, y, kVertical));
        }
    }
    return out;
}

// The sizes and matrices of a page (the bitmap handle does not copy).
PageBitmap Copy(const PageBitmap& page) {
    PageBitmap copy;
    copy.PageWidth = page.PageWidth;
    copy.PageHeight = page.PageHeight;
    copy.PagePitch = page.PagePitch;
    copy.PaddedWidth = page.PaddedWidth;
    copy.InkMatrix = page.InkMatrix;
    copy.WorkMatrix = page.WorkMatrix;
    return copy;
}

// Sets the cells a long line covers (its run and the cell after it, clipped) to value in WorkMatrix.
void PlainPaint(PageBitmap& page, const LineSeg& l, uint8_t value) {
    if (l.Orient == kHorizontal)
        for (int x = l.X1; x <= std::min<int>(page.PageWidth - 1, l.X2); ++x) page.Work(x, l.Y1) = value;
    else
        for (int y = l.Y1; y <= std::min<int>(page.PageHeight - 1, l.Y2); ++y) page.Work(l.X1, y) = value;
}

// Long lines as described: runs of the bridged page kept aside, erased from WorkMatrix, and
// InkMatrix a copy of WorkMatrix.
void PlainMaskLongLines(PageBitmap& page, DetectionState& state) {
    const DetectionLimits& lim = state.limits;
    state.SegmentList = PlainRuns(page, state, lim.BoxMaxWidth + 4, 1 << 30, lim.BoxMaxHeight + 4, 1 << 30);
    state.LongLineList = state.SegmentList;
    for (const LineSeg& l : state.LongLineList) PlainPaint(page, l, 0);
    page.InkMatrix = page.WorkMatrix;
}

void PlainRestoreLongLines(PageBitmap& page, DetectionState& state) {
    page.WorkMatrix = page.InkMatrix;
    for (const LineSeg& l : state.LongLineList) PlainPaint(page, l, 1);
}

void ExpectSameState(const PageBitmap& a, const DetectionState& sa, const PageBitmap& b, const DetectionState& sb,
                     int step) {
    SCOPED_TRACE("after step " + std::to_string(step));
    EXPECT_TRUE(a.InkMatrix == b.InkMatrix);
    EXPECT_TRUE(a.WorkMatrix == b.WorkMatrix);
    EXPECT_TRUE(sa.RowNoLine == sb.RowNoLine);
    EXPECT_TRUE(std::equal(sa.ColNoLine.begin(), sa.ColNoLine.begin() + a.PageWidth, sb.ColNoLine.begin()));
    EXPECT_TRUE(sa.SegmentList == sb.SegmentList) << sa.SegmentList.size() << " vs " << sb.SegmentList.size();
    EXPECT_TRUE(sa.LongLineList == sb.LongLineList) << sa.LongLineList.size() << " vs " << sb.LongLineList.size();
}

PackedInk Packed(const PageBitmap& page, const std::vector<uint8_t>& matrix) {
    PackedInk packed;
    PackMatrix(matrix.data(), page.PaddedWidth, page.PageWidth, page.PageHeight, packed);
    return packed;
}

// The one function's state against the plain one's: the same flags and lists, and its packed ink
// the plain InkMatrix packed.
void ExpectSameLines(const DetectionState& one, const PageBitmap& plain, const DetectionState& ps) {
    SCOPED_TRACE("steps 1 to 4 as one function");
    EXPECT_TRUE(one.RowNoLine == ps.RowNoLine);
    ASSERT_GE(one.ColNoLine.size(), static_cast<size_t>(plain.PageWidth));
    EXPECT_TRUE(std::equal(one.ColNoLine.begin(), one.ColNoLine.begin() + plain.PageWidth, ps.ColNoLine.begin()));
    EXPECT_TRUE(one.SegmentList == ps.SegmentList) << one.SegmentList.size() << " vs " << ps.SegmentList.size();
    EXPECT_TRUE(one.LongLineList == ps.LongLineList);
    const PackedInk ink = Packed(plain, plain.InkMatrix);
    EXPECT_TRUE(one.Ink.Bits == ink.Bits && one.Ink.SameShape(plain.PageWidth, plain.PageHeight));
}

// Runs every step on `start` three ways: the per-step functions on the byte matrices (packing
// afresh in every step), steps 1 to 4 as one function on packed ink with the stages after them
// reading only packed ink (the pipeline's form), and the plain way; compares after each step and
// returns the plain box list in reading order.
std::vector<DetectedBox> CompareWithPlain(const PageBitmap& start) {
    PageBitmap fast = Copy(start);
    PageBitmap plain = Copy(start);
    PageBitmap sizesOnly = Copy(start);  // the one function's page: no matrices
    sizesOnly.InkMatrix = {};
    sizesOnly.WorkMatrix = {};
    DetectionState fs;
    DetectionState ps;
    DetectionState os;
    ps.UseSpatialIndex = false;
    fast.WorkMatrix = fast.InkMatrix;
    plain.WorkMatrix = plain.InkMatrix;

    BridgeGaps(fast, fs);
    PlainBridgeGaps(plain, ps);
    ExpectSameState(fast, fs, plain, ps, 1);
    MaskLongLines(fast, fs);
    PlainMaskLongLines(plain, ps);
    ExpectSameState(fast, fs, plain, ps, 2);
    BridgeGaps(fast, fs);
    PlainBridgeGaps(plain, ps);
    ExpectSameState(fast, fs, plain, ps, 3);
    FindLines(fast, fs);
    const DetectionLimits& lim = ps.limits;
    ps.SegmentList = PlainRuns(plain, ps, lim.BoxMinWidth - 3, lim.BoxMaxWidth, lim.BoxMinHeight - 3, lim.BoxMaxHeight);
    ExpectSameState(fast, fs, plain, ps, 4);
    std::vector<int> announced;
    FindLineSegments(Packed(start, start.InkMatrix), os, [&](int n) { announced.push_back(n); });
    EXPECT_EQ(announced, (std::vector<int>{1, 2, 3, 4}));
    ExpectSameLines(os, plain, ps);

    // The pipeline's state groups the parallels as the pipeline does, keeping only each group's pick.
    for (DetectionState* s : {&fs, &ps, &os}) {
        FindIntersections(*s);
        TruncateLineOvershoots(*s);
        FindIntersections(*s);
        if (s == &os) {
            ParallelPicks picks;
            GroupParallels(*s, picks);
            EXPECT_TRUE(picks.Made && s->Groups.empty());
            KeepBestParallel(*s, picks);
        } else {
            GroupParallels(*s);
            KeepBestParallel(*s);
        }
        FindIntersections(*s);
    }
    ExpectSameState(fast, fs, plain, ps, 10);
    EXPECT_TRUE(os.SegmentList == ps.SegmentList);

    RestoreLongLines(fast, fs);
    PlainRestoreLongLines(plain, ps);
    ExpectSameState(fast, fs, plain, ps, 11);
    // The packed work matrix handed on to refinement and the framed-box stage is WorkMatrix packed.
    PaintLongLines(os);
    const PackedInk work = Packed(plain, plain.WorkMatrix);
    EXPECT_TRUE(os.WorkInk.Bits == work.Bits && os.WorkInk.SameShape(plain.PageWidth, plain.PageHeight));

    PairSides(fast, fs);
    PairSides(plain, ps);
    ExpectSameState(fast, fs, plain, ps, 11);
    AssembleBoxes(fast, fs);
    AssembleBoxes(plain, ps);
    RefineBoxes(fast, fs);
    RefineBoxes(plain, ps);
    MergeFramedBoxes(fast, fs, FindFramedBoxes(fast, fs.limits));
    MergeFramedBoxes(plain, ps, FindFramedBoxes(plain, ps.limits));
    IdentifyBoxes(sizesOnly, os, {});
    SortBoxes(fs.BoxList, fast.PageWidth);
    SortBoxes(ps.BoxList, plain.PageWidth);
    SortBoxes(os.BoxList, sizesOnly.PageWidth);
    EXPECT_EQ(fs.BoxList, ps.BoxList);
    EXPECT_EQ(os.BoxList, ps.BoxList);
    EXPECT_TRUE(fast.InkMatrix == plain.InkMatrix);
    EXPECT_TRUE(fast.WorkMatrix == plain.WorkMatrix);
    return ps.BoxList;
}

// The three forms against each other, and the pipeline itself against them; the pipeline leaves
// the page as it was (it makes no byte copy of it).
void ExpectAllAgree(const PageBitmap& start, bool expectBoxes) {
    const std::vector<DetectedBox> plain = CompareWithPlain(start);
    if (expectBoxes) {
        EXPECT_FALSE(plain.empty());
    }
    PageBitmap again = Copy(start);
    DetectionState whole;
    RunDetectionSteps(again, whole, {});
    EXPECT_EQ(whole.BoxList, plain);
    EXPECT_TRUE(again.InkMatrix == start.InkMatrix);
    EXPECT_TRUE(again.WorkMatrix == start.WorkMatrix);
}

struct FormCase {
    const char* name;
    test::FormOptions options;
};

class EquivalentOnForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(EquivalentOnForms, FastAndPlainStagesAgree) {
    const test::GeneratedForm form = test::GenerateBlankForm(GetParam().options);
    const PageBitmap page = test::PageFromForm(form);
    ExpectAllAgree(page, true);
    // The padding columns are never read: ink there changes nothing.
    if (page.PaddedWidth > page.PageWidth) {
        PageBitmap padded = Copy(page);
        for (int y = 0; y < padded.PageHeight; ++y)
            for (int x = padded.PageWidth; x < padded.PaddedWidth; ++x) padded.Ink(x, y) = 1;
        PageBitmap a = Copy(page);
        PageBitmap b = Copy(padded);
        DetectionState sa;
        DetectionState sb;
        RunDetectionSteps(a, sa, {});
        RunDetectionSteps(b, sb, {});
        EXPECT_EQ(sa.BoxList, sb.BoxList);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, EquivalentOnForms,
    ::testing::Values(
        FormCase{"Mixed200", {.width = 1240, .height = 1000, .dpi = 200, .boxes = 50, .seed = 1, .innerSize = 18,
                              .secondInnerSize = 21}},
        FormCase{"TwoOne200", {.width = 1240, .height = 1000, .dpi = 200, .boxes = 50, .seed = 2, .lineWidths = {2, 1},
                               .innerSize = 18}},
        FormCase{"NoTable200", {.width = 1001, .height = 1100, .dpi = 200, .boxes = 40, .seed = 3, .innerSize = 18,
                                .secondInnerSize = 23, .table = false}},
        FormCase{"Thin300", {.width = 1280, .height = 1300, .dpi = 300, .boxes = 40, .seed = 4, .lineWidths = {1}}},
        FormCase{"Thick300", {.width = 1301, .height = 1250, .dpi = 300, .boxes = 40, .seed = 5, .lineWidths = {3},
                              .rulings = false}},
        FormCase{"BoxesOnly300", {.width = 1150, .height = 1200, .dpi = 300, .boxes = 40, .seed = 6, .lineWidths = {2},
                                  .secondInnerSize = 21, .text = false, .rulings = false, .table = false}},
        FormCase{"RulingsOnly300", {.width = 1203, .height = 1100, .dpi = 300, .boxes = 30, .seed = 7, .text = false,
                                    .table = false}}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

// Awkward pages: all ink, noise, the smallest pages, ink up to the right and top edges, widths at
// and around a multiple of 64.
PageBitmap Noise(int width, int height, int inkPercent, unsigned seed) {
    PageBitmap page = test::BlankPage(width, height);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pct(0, 99);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) page.Ink(x, y) = pct(rng) < inkPercent;
    return page;
}

PageBitmap Solid(int width, int height) {
    PageBitmap page = test::BlankPage(width, height);
    test::InkRect(page, 0, 0, width - 1, height - 1);
    return page;
}

// Rows and columns that run into the right and top edges: long lines, box-sized runs, runs with
// a one-cell break just before the edge, runs ending two cells short of it, and boxes against the
// right edge.
PageBitmap EdgeInk(int width, int height) {
    PageBitmap page = test::BlankPage(width, height);
    const int lengths[] = {9, 10, 13, 30, 38, 41, 42, 60, 100};
    int y = 1;
    for (const int len : lengths) {
        test::InkRect(page, width - len, y, width - 1, y);
        test::InkRect(page, width - len - 20, y + 3, width - 1, y + 3);
        page.Ink(width - 2, y + 3) = 0;
        test::InkRect(page, width - len - 5, y + 6, width - 3, y + 6);
        y += 9;
    }
    int x = 2;
    for (const int len : lengths) {
        test::InkRect(page, x, height - len, x, height - 1);
        test::InkRect(page, x + 3, height - len - 10, x + 3, height - 1);
        page.Ink(x + 3, height - 2) = 0;
        test::InkRect(page, x + 6, height - len - 5, x + 6, height - 3);
        x += 9;
    }
    for (int t = 1; t <= 3; ++t) {
        const int size = 20 + 2 * t;
        test::DrawBox(page, width - size, 60 + 28 * (t - 1), width - 1, 60 + 28 * (t - 1) + size - 1, t);
        test::DrawBox(page, 40 + 28 * (t - 1), height - size - 40, 40 + 28 * (t - 1) + size - 1, height - 41, t);
    }
    return page;
}

// The row and column flags for shortest sides from one cell to more than two words, on rows and
// columns with runs of many lengths, some of them reaching the page's edge.
TEST(EquivalentFlags, BridgingFlagsForEveryShortestSide) {
    PageBitmap start = test::BlankPage(300, 260);
    std::mt19937 rng(21);
    std::uniform_int_distribution<int> length(1, 299);
    for (int y = 0; y < start.PageHeight; y += 2) {
        const int len = length(rng);
        const int x0 = y % 6 == 0 ? start.PageWidth - len : (y * 7) % (start.PageWidth - len + 1);
        test::InkRect(start, x0, y, x0 + len - 1, y);
    }
    for (int x = 1; x < start.PageWidth; x += 3) {
        const int len = std::min(length(rng), start.PageHeight);
        const int y0 = x % 9 == 1 ? start.PageHeight - len : 0;
        test::InkRect(start, x, y0, x, y0 + len - 1);
    }
    for (const int side : {7, 8, 9, 69, 70, 71, 106, 136, 200, 400}) {
        SCOPED_TRACE(side);
        PageBitmap fast = Copy(start);
        PageBitmap plain = Copy(start);
        DetectionState fs;
        DetectionState ps;
        fs.limits.BoxMinWidth = fs.limits.BoxMinHeight = static_cast<int16_t>(side);
        ps.limits = fs.limits;
        BridgeGaps(fast, fs);
        PlainBridgeGaps(plain, ps);
        EXPECT_TRUE(fs.RowNoLine == ps.RowNoLine);
        EXPECT_TRUE(std::equal(fs.ColNoLine.begin(), fs.ColNoLine.begin() + start.PageWidth, ps.ColNoLine.begin()));
    }
}

struct AwkwardCase {
    const char* name;
    PageBitmap (*make)();
};

class EquivalentOnAwkwardPages : public ::testing::TestWithParam<AwkwardCase> {};

TEST_P(EquivalentOnAwkwardPages, FastAndPlainStagesAgree) { ExpectAllAgree(GetParam().make(), false); }

INSTANTIATE_TEST_SUITE_P(
    Pages, EquivalentOnAwkwardPages,
    ::testing::Values(AwkwardCase{"Solid", [] { return Solid(130, 70); }},
                      AwkwardCase{"SolidWord", [] { return Solid(64, 64); }},
                      AwkwardCase{"DenseNoise", [] { return Noise(257, 190, 50, 11); }},
                      AwkwardCase{"SparseNoise", [] { return Noise(300, 200, 8, 12); }},
                      AwkwardCase{"OneInkCell", [] { return Solid(1, 1); }},
                      AwkwardCase{"OnePaperCell", [] { return test::BlankPage(1, 1); }},
                      AwkwardCase{"TwoByThreeInk", [] { return Solid(2, 3); }},
                      AwkwardCase{"ThreeCellRow", [] { return Solid(3, 1); }},
                      AwkwardCase{"EdgeInk200", [] { return EdgeInk(200, 190); }},
                      AwkwardCase{"EdgeInk128", [] { return EdgeInk(128, 200); }},
                      AwkwardCase{"EdgeInk129", [] { return EdgeInk(129, 210); }}),
    [](const ::testing::TestParamInfo<AwkwardCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallyfox
