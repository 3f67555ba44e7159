// The faster forms of detection give exactly the results of the plain ones: the column passes that
// walk the page row by row against walks up each column, and the start-point grid against scans of
// the whole segment list, step by step and in the final box list, on several generated forms.
#include <gtest/gtest.h>

#include <algorithm>

#include "detect/BoxAssembly.h"
#include "detect/BoxRefinement.h"
#include "detect/GetBoxes.h"
#include "detect/Intersections.h"
#include "detect/LineSegments.h"
#include "detect/Sorting.h"
#include "support/FormGenerator.h"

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

void ExpectSameState(const PageBitmap& a, const DetectionState& sa, const PageBitmap& b, const DetectionState& sb,
                     int step) {
    SCOPED_TRACE("after step " + std::to_string(step));
    EXPECT_TRUE(a.InkMatrix == b.InkMatrix);
    EXPECT_TRUE(a.WorkMatrix == b.WorkMatrix);
    EXPECT_TRUE(sa.RowNoLine == sb.RowNoLine);
    EXPECT_TRUE(std::equal(sa.ColNoLine.begin(), sa.ColNoLine.begin() + a.PageWidth, sb.ColNoLine.begin()));
    EXPECT_TRUE(sa.SegmentList == sb.SegmentList) << sa.SegmentList.size() << " vs " << sb.SegmentList.size();
}

class Equivalence : public ::testing::TestWithParam<unsigned> {};

TEST_P(Equivalence, FastAndPlainStagesAgree) {
    test::FormOptions options;
    options.width = 1240;
    options.height = 1000;
    options.dpi = 200;
    options.boxes = 50;
    options.innerSize = 18;
    options.secondInnerSize = GetParam() % 2 ? 21 : 0;
    options.lineWidths = GetParam() % 3 ? std::vector<int>{1, 2, 3} : std::vector<int>{2, 1};
    options.seed = GetParam();
    const test::GeneratedForm form = test::GenerateBlankForm(options);

    PageBitmap fast = test::PageFromForm(form);
    PageBitmap plain = test::PageFromForm(form);
    DetectionState fs;
    DetectionState ps;
    ps.UseSpatialIndex = false;
    fast.WorkMatrix = fast.InkMatrix;
    plain.WorkMatrix = plain.InkMatrix;
    const DetectionLimits& lim = ps.limits;

    BridgeGaps(fast, fs);
    PlainBridgeGaps(plain, ps);
    ExpectSameState(fast, fs, plain, ps, 1);

    MaskLongLines(fast, fs);
    ps.SegmentList = PlainRuns(plain, ps, lim.BoxMaxWidth + 4, 1 << 30, lim.BoxMaxHeight + 4, 1 << 30);
    ps.LongLineList = ps.SegmentList;
    for (const LineSeg& l : ps.LongLineList) {
        if (l.Orient == kHorizontal)
            for (int x = l.X1; x <= std::min<int>(plain.PageWidth - 1, l.X2); ++x) plain.Work(x, l.Y1) = 0;
        else
            for (int y = l.Y1; y <= std::min<int>(plain.PageHeight - 1, l.Y2); ++y) plain.Work(l.X1, y) = 0;
    }
    plain.InkMatrix = plain.WorkMatrix;
    ExpectSameState(fast, fs, plain, ps, 2);
    EXPECT_FALSE(ps.LongLineList.empty());

    BridgeGaps(fast, fs);
    PlainBridgeGaps(plain, ps);
    FindLines(fast, fs);
    ps.SegmentList = PlainRuns(plain, ps, lim.BoxMinWidth - 3, lim.BoxMaxWidth, lim.BoxMinHeight - 3, lim.BoxMaxHeight);
    ExpectSameState(fast, fs, plain, ps, 4);

    for (DetectionState* s : {&fs, &ps}) {
        FindIntersections(*s);
        TruncateLineOvershoots(*s);
        FindIntersections(*s);
        GroupParallels(*s);
        KeepBestParallel(*s);
        FindIntersections(*s);
    }
    ExpectSameState(fast, fs, plain, ps, 10);

    RestoreLongLines(fast, fs);
    RestoreLongLines(plain, ps);
    PairSides(fast, fs);
    PairSides(plain, ps);
    ExpectSameState(fast, fs, plain, ps, 11);
    AssembleBoxes(fast, fs);
    AssembleBoxes(plain, ps);
    RefineBoxes(fast, fs);
    RefineBoxes(plain, ps);
    SortBoxes(fs.BoxList, fast.PageWidth);
    SortBoxes(ps.BoxList, plain.PageWidth);
    EXPECT_EQ(fs.BoxList, ps.BoxList);
    EXPECT_FALSE(fs.BoxList.empty());

    // The pipeline itself gives the same list.
    PageBitmap again = test::PageFromForm(form);
    DetectionState whole;
    RunDetectionSteps(again, whole, {});
    EXPECT_EQ(whole.BoxList, fs.BoxList);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Equivalence, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
}  // namespace tallyfox
