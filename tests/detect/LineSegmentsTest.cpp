// Line segments: run lengths against the box sizes, the row and column flags, bridging of breaks,
// the right edge, and the long lines kept aside and painted back.
#include <gtest/gtest.h>

#include "Helpers.h"
#include "detect/LineSegments.h"
#include "support/InkArt.h"

namespace tallyfox {
namespace {

using test::BlankPage;
using test::InkRect;

struct RunCase {
    int length;
    bool longLine;  // removed in step 2
    bool segment;   // taken in step 4
};

class RunLengthTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunLengthTest, HorizontalRunAgainstDefaultSizes) {
    const RunCase c = GetParam();
    PageBitmap page = BlankPage(100, 5);
    InkRect(page, 10, 2, 10 + c.length - 1, 2);
    DetectionState state;
    page.WorkMatrix = page.InkMatrix;
    BridgeGaps(page, state);
    MaskLongLines(page, state);
    EXPECT_EQ(state.LongLineList.size(), c.longLine ? 1u : 0u);
    BridgeGaps(page, state);
    FindLines(page, state);
    ASSERT_EQ(state.SegmentList.size(), c.segment ? 1u : 0u);
    if (c.segment) {  // the segment's fields as made
        const LineSeg& s = state.SegmentList[0];
        EXPECT_EQ(s.X1, 10);
        EXPECT_EQ(s.X2, 10 + c.length);
        EXPECT_EQ(s.Y1, 2);
        EXPECT_EQ(s.Y2, 2);
        EXPECT_EQ(s.RunLength, c.length);
        EXPECT_EQ(s.Label, -1);
        EXPECT_EQ(s.Orient, kHorizontal);
    }
    // A removed line leaves no ink behind.
    if (c.longLine) {
        EXPECT_EQ(CountInk(page, 0, 0, 4, 99, false), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Defaults, RunLengthTest,
                         ::testing::Values(RunCase{12, false, false}, RunCase{13, false, true}, RunCase{38, false, true},
                                           RunCase{39, false, false}, RunCase{40, false, false},
                                           RunCase{41, false, false}, RunCase{42, true, false}));

TEST(LineSegments, VerticalRunLimitsUseTheHeights) {
    // 13 and 34 are taken, 35 is not, 37 is too short to be removed, 38 is removed.
    PageBitmap page = BlankPage(20, 60);
    InkRect(page, 2, 5, 2, 5 + 13 - 1);
    InkRect(page, 5, 5, 5, 5 + 34 - 1);
    InkRect(page, 8, 5, 8, 5 + 35 - 1);
    InkRect(page, 11, 5, 11, 5 + 37 - 1);
    InkRect(page, 14, 5, 14, 5 + 38 - 1);
    DetectionState state = test::StepsOneToFour(page);
    ASSERT_EQ(state.LongLineList.size(), 1u);
    EXPECT_EQ(state.LongLineList[0].X1, 14);
    ASSERT_EQ(state.SegmentList.size(), 2u);
    EXPECT_EQ(state.SegmentList[0].X1, 2);
    EXPECT_EQ(state.SegmentList[0].Y2, 18);
    EXPECT_EQ(state.SegmentList[1].X1, 5);
    EXPECT_EQ(state.SegmentList[1].Orient, kVertical);
}

TEST(LineSegments, RowNoLineAtNineAndTen) {
    PageBitmap page = BlankPage(40, 4);
    InkRect(page, 5, 1, 5 + 9 - 1, 1);
    InkRect(page, 5, 2, 5 + 10 - 1, 2);
    DetectionState state;
    BridgeGaps(page, state);
    EXPECT_TRUE(state.RowNoLine[1]);
    EXPECT_FALSE(state.RowNoLine[2]);
    EXPECT_TRUE(state.RowNoLine[0]);
}

TEST(LineSegments, OpenRunAtTheRightEdgeDoesNotCount) {
    // A long run reaching the last column is never closed, so the row is flagged.
    PageBitmap page = BlankPage(30, 3);
    InkRect(page, 5, 1, 29, 1);
    DetectionState state;
    BridgeGaps(page, state);
    EXPECT_TRUE(state.RowNoLine[1]);
}

TEST(LineSegments, OneCellBreakIsBridgedTwoCellsAreNot) {
    PageBitmap page = BlankPage(80, 4);
    InkRect(page, 5, 1, 14, 1);   // 10 cells, break at 15
    InkRect(page, 16, 1, 25, 1);  // 10 cells
    InkRect(page, 40, 2, 49, 2);  // 10 cells, break at 50 and 51
    InkRect(page, 52, 2, 61, 2);
    DetectionState state = test::StepsOneToFour(page);
    ASSERT_EQ(state.SegmentList.size(), 1u);
    EXPECT_EQ(state.SegmentList[0].Y1, 1);
    EXPECT_EQ(state.SegmentList[0].X1, 5);
    EXPECT_EQ(state.SegmentList[0].X2, 26);
}

TEST(LineSegments, BreaksDrawnAsArt) {
    // The first line of the art is the top row of the page: row 2 here.
    PageBitmap page = test::InkFromArt(
        "XXXXXXXX.XXXXXXXXX..........\n"
        "............................\n"
        "XXXXXXXX..XXXXXXXXX.........\n");
    ASSERT_EQ(page.PageHeight, 3);
    DetectionState state = test::StepsOneToFour(page);
    ASSERT_EQ(state.SegmentList.size(), 1u);
    EXPECT_EQ(state.SegmentList[0].Y1, 2);
    EXPECT_EQ(state.SegmentList[0].X1, 0);
    EXPECT_EQ(state.SegmentList[0].X2, 18);
    EXPECT_EQ(test::ArtFromInk(page).substr(0, 29), "XXXXXXXXXXXXXXXXXX..........\n");
}

TEST(LineSegments, StepOneBridgingOnlyServesTheLongLines) {
    // Bridged cells of step 1 do not survive step 2, but step 3 bridges again.
    PageBitmap page = BlankPage(40, 3);
    InkRect(page, 5, 1, 14, 1);
    InkRect(page, 16, 1, 25, 1);
    DetectionState state;
    page.WorkMatrix = page.InkMatrix;
    BridgeGaps(page, state);
    EXPECT_EQ(page.Ink(15, 1), 1);
    MaskLongLines(page, state);
    EXPECT_EQ(page.Ink(15, 1), 0);
}

TEST(LineSegments, RunTouchingTheRightEdgeEndsAtPageWidth) {
    // Column 39 is the last of the page; the padding columns beyond never count.
    PageBitmap edge = BlankPage(40, 4);
    InkRect(edge, 20, 1, 39, 1);  // 20 cells to the edge
    InkRect(edge, 2, 1, 15, 1);   // a closed run keeps the row unflagged
    DetectionState state = test::StepsOneToFour(edge);
    ASSERT_EQ(state.SegmentList.size(), 2u);
    EXPECT_EQ(state.SegmentList[1].X1, 20);
    EXPECT_EQ(state.SegmentList[1].X2, 40);
}

TEST(LineSegments, LongLinesArePaintedBackOneCellLonger) {
    PageBitmap page = BlankPage(100, 5);
    InkRect(page, 10, 2, 59, 2);  // 50 cells
    InkRect(page, 70, 3, 80, 3);  // keeps the row of the line unflagged when bridged ink is checked
    DetectionState state = test::StepsOneToFour(page);
    ASSERT_EQ(state.LongLineList.size(), 1u);
    EXPECT_EQ(page.Ink(30, 2), 0);
    RestoreLongLines(page, state);
    EXPECT_EQ(page.Work(10, 2), 1);
    EXPECT_EQ(page.Work(59, 2), 1);
    EXPECT_EQ(page.Work(60, 2), 1);  // X2 itself
    EXPECT_EQ(page.Work(61, 2), 0);
    EXPECT_EQ(page.Ink(30, 2), 0);
}

TEST(LineSegments, SegmentOrderIsRowsThenColumns) {
    PageBitmap page = BlankPage(60, 60);
    InkRect(page, 30, 40, 49, 40);  // upper horizontal
    InkRect(page, 5, 10, 24, 10);   // lower horizontal
    InkRect(page, 40, 5, 40, 24);   // right vertical
    InkRect(page, 3, 30, 3, 49);    // left vertical, higher
    DetectionState state = test::StepsOneToFour(page);
    ASSERT_EQ(state.SegmentList.size(), 4u);
    EXPECT_EQ(state.SegmentList[0].Y1, 10);
    EXPECT_EQ(state.SegmentList[1].Y1, 40);
    EXPECT_EQ(state.SegmentList[2].X1, 3);
    EXPECT_EQ(state.SegmentList[3].X1, 40);
}

}  // namespace
}  // namespace tallyfox
