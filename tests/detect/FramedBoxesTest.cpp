// The framed-box stage on small drawn pages: what it takes for a box's inside (a letter inside, a
// letter touching a line, a broken line, a round counter), and how its boxes merge with those the
// segment stages kept or only assembled.
#include <gtest/gtest.h>

#include "Helpers.h"
#include "detect/FramedBoxes.h"
#include "support/InkArt.h"

namespace tallyfox {
namespace {

DetectedBox Box(int x1, int y1, int x2, int y2) { return {static_cast<int16_t>(x1), static_cast<int16_t>(y1),
                                                          static_cast<int16_t>(x2), static_cast<int16_t>(y2), true}; }

std::vector<DetectedBox> Framed(PageBitmap& page) {
    page.WorkMatrix = page.InkMatrix;
    return FindFramedBoxes(page, DetectionLimits{});
}

TEST(FramedBoxes, FindsTheInsideOfOutlinesWhateverIsPrintedInIt) {
    // Outer corners (10, 10) and (40, 40), lines 3 thick: the edges on the innermost ink lines.
    const DetectedBox expected = Box(12, 12, 38, 38);
    const struct {
        const char* name;
        void (*draw)(PageBitmap&);
    } cases[] = {
        {"empty", [](PageBitmap&) {}},
        {"letter inside", [](PageBitmap& p) { test::InkRect(p, 20, 18, 22, 32); test::InkRect(p, 20, 30, 30, 32); }},
        {"letter touching the top line", [](PageBitmap& p) { test::InkRect(p, 22, 20, 27, 38); }},
        {"gap of 3 in the left line", [](PageBitmap& p) {
             for (int y = 20; y < 23; ++y)
                 for (int x = 10; x <= 12; ++x) p.Ink(x, y) = 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageBitmap page = test::BlankPage(60, 60);
        test::DrawBox(page, 10, 10, 40, 40, 3);
        c.draw(page);
        const std::vector<DetectedBox> found = Framed(page);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0], expected);
    }
}

TEST(FramedBoxes, RoundCountersAndOpenShapesAreNoBoxes) {
    PageBitmap page = test::BlankPage(120, 60);
    // An O: a ring of stroke 5 around a 28 x 28 counter.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            const int dx = x - 30, dy = y - 30;
            const int r2 = dx * dx + dy * dy;
            if (r2 <= 19 * 19 && r2 >= 14 * 14) page.Ink(x, y) = 1;
        }
    // A U: three sides of a box.
    test::InkRect(page, 70, 10, 72, 40);
    test::InkRect(page, 70, 10, 100, 12);
    test::InkRect(page, 98, 10, 100, 40);
    EXPECT_TRUE(Framed(page).empty());
}

TEST(FramedBoxes, MergeKeepsTheSegmentStagesBoxesWhereTheInsideAgrees) {
    PageBitmap page = test::BlankPage(200, 80);
    test::DrawBox(page, 10, 10, 40, 40, 1);   // box a: framed (10, 10, 40, 40)
    test::DrawBox(page, 60, 10, 90, 40, 1);   // box b
    test::DrawBox(page, 110, 10, 140, 40, 1); // box c: only framed
    page.WorkMatrix = page.InkMatrix;
    DetectionState state;
    state.BoxList = {Box(10, 11, 40, 40),   // within a pixel of a: stays as it is
                     Box(60, 10, 95, 40),   // five off b's right edge: b's edges
                     Box(150, 50, 190, 75)};  // no paper rectangle and no inked sides: dropped
    MergeFramedBoxes(page, state, FindFramedBoxes(page, state.limits));
    const std::vector<DetectedBox> expected = {Box(10, 11, 40, 40), Box(60, 10, 90, 40), Box(110, 10, 140, 40)};
    EXPECT_EQ(state.BoxList, expected);
    EXPECT_EQ(state.LabelCount, 3);
}

TEST(FramedBoxes, MergeKeepsASegmentBoxWithInkedSidesAndDropsALoneOddSize) {
    PageBitmap page = test::BlankPage(260, 120);
    // Boxes crossed by a mark from corner to corner: no rectangle of paper, but four inked sides. The
    // first was kept by the segment stages, the second only assembled (refinement dropped it).
    for (int y0 : {10, 70}) {
        test::DrawBox(page, 10, y0, 40, y0 + 30, 1);
        for (int i = 0; i <= 30; ++i) page.Ink(10 + i, y0 + i) = page.Ink(40 - i, y0 + i) = 1;
    }
    // Three boxes of one size and a lone one of another.
    test::DrawBox(page, 60, 10, 80, 30, 1);
    test::DrawBox(page, 100, 10, 120, 30, 1);
    test::DrawBox(page, 140, 10, 160, 30, 1);
    test::DrawBox(page, 190, 10, 226, 46, 1);
    page.WorkMatrix = page.InkMatrix;
    DetectionState state;
    state.BoxList = {Box(10, 10, 40, 40)};
    DetectedBox dropped = Box(10, 70, 40, 100);
    dropped.Valid = false;
    DetectedBox elsewhere = Box(190, 70, 220, 100);  // no inked sides there
    elsewhere.Valid = false;
    state.Slots = {dropped, elsewhere};
    MergeFramedBoxes(page, state, FindFramedBoxes(page, state.limits));
    const std::vector<DetectedBox> expected = {Box(10, 10, 40, 40), Box(60, 10, 80, 30), Box(100, 10, 120, 30),
                                               Box(140, 10, 160, 30), Box(10, 70, 40, 100)};
    EXPECT_EQ(state.BoxList, expected);
}

}  // namespace
}  // namespace tallyfox
