// Box assembly: pairing in one strict pass, a made-up fourth side, the run through a made-up side,
// moving a side off a long line, size classes and the class choice.
#include <gtest/gtest.h>

#include "Helpers.h"
#include "detect/BoxAssembly.h"
#include "support/InkArt.h"

namespace tallyfox {
namespace {

using test::Horizontal;
using test::Vertical;

TEST(BoxAssembly, CleanBoxIsLabelledInOneStrictPass) {
    PageBitmap page = test::BlankPage(80, 80);
    test::DrawBox(page, 20, 20, 40, 40);
    DetectionState state = test::StepsOneToTen(page);
    ASSERT_EQ(state.SegmentList.size(), 4u);
    PairSides(page, state);
    EXPECT_EQ(state.LabelCount, 1);
    ASSERT_EQ(state.SegmentList.size(), 4u);  // the top side was found, nothing made up
    for (const LineSeg& s : state.SegmentList) EXPECT_EQ(s.Label, 0);
    AssembleBoxes(page, state);
    ASSERT_EQ(state.Slots.size(), 1u);
    EXPECT_EQ(state.Slots[0], (DetectedBox{20, 20, 40, 40, true}));
}

TEST(BoxAssembly, MissingTopSideIsMadeUpBetweenTheUpperEnds) {
    PageBitmap page = test::BlankPage(80, 80);
    test::InkRect(page, 20, 20, 40, 20);
    test::InkRect(page, 20, 20, 20, 40);
    test::InkRect(page, 40, 20, 40, 40);
    DetectionState state = test::StepsOneToTen(page);
    ASSERT_EQ(state.SegmentList.size(), 3u);
    PairSides(page, state);
    ASSERT_EQ(state.SegmentList.size(), 4u);
    const LineSeg& top = state.SegmentList[3];
    EXPECT_TRUE(top.Synthetic);
    EXPECT_EQ(top.Orient, kHorizontal);
    EXPECT_EQ(top.Label, 0);
    // The far ends are the verticals' end points, one row past their last ink row.
    EXPECT_EQ(top.Y1, 41);
    EXPECT_EQ(top.Y2, 41);
    EXPECT_EQ(top.X1, 20);
    EXPECT_EQ(top.X2, 40);
    EXPECT_EQ(top.RunLength, 0);
    AssembleBoxes(page, state);
    EXPECT_EQ(state.Slots[0], (DetectedBox{20, 20, 40, 41, true}));
}

struct RunCase {
    int runFrom;
    int runTo;  // ink cells runFrom..runTo of row 5
    int sideX1;
    int sideX2;
    int expected;
};

class MeasureRunCases : public ::testing::TestWithParam<RunCase> {};

TEST_P(MeasureRunCases, CountsThroughTheSideAndBothWays) {
    const RunCase c = GetParam();
    PageBitmap page = test::BlankPage(120, 10);
    test::InkRect(page, c.runFrom, 5, c.runTo, 5);
    EXPECT_EQ(MeasureRun(page, DetectionLimits{}, Horizontal(c.sideX1, c.sideX2, 5)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Defaults, MeasureRunCases,
                         ::testing::Values(RunCase{10, 47, 20, 40, 0},    // 38 cells: within the limit
                                           RunCase{10, 48, 20, 40, 39},   // 39 cells
                                           RunCase{10, 59, 20, 40, 39},   // stops as soon as it passes
                                           RunCase{0, 70, 0, 60, 40},     // passes inside the side, once more after it
                                           RunCase{10, 59, 40, 20, 39})); // ends given either way round

TEST(BoxAssembly, MadeUpVerticalSideIsNeverTooLongWithDefaults) {
    PageBitmap page = test::BlankPage(20, 120);
    test::InkRect(page, 5, 0, 5, 119);
    // 21 cells through the side, 14 below pass the limit of 34, one more above: 36.
    EXPECT_EQ(MeasureRun(page, DetectionLimits{}, Vertical(5, 20, 40)), 36);
    EXPECT_EQ(MeasureRun(page, DetectionLimits{}, Vertical(5, 10, 100)), 37);  // at most 34 + 3 < 38
}

TEST(BoxAssembly, RelocateMovesTheSideOntoTheFirstRowWithInk) {
    PageBitmap page = test::BlankPage(80, 100);
    const LineSeg first = Horizontal(20, 44, 20);
    LineSeg side = Horizontal(20, 44, 70);
    // Rows 36 .. 68 are examined (20 + 16 up to 70 - 2), columns 23 .. 41.
    test::InkRect(page, 23, 35, 41, 35);  // below the range
    test::InkRect(page, 23, 50, 37, 50);  // 15 cells: too few
    test::InkRect(page, 22, 55, 40, 55);  // 18 cells in range
    test::InkRect(page, 23, 60, 41, 60);
    ASSERT_TRUE(RelocateSide(page, DetectionLimits{}, first, side));
    EXPECT_EQ(side.Y1, 55);
    EXPECT_EQ(side.Y2, 55);
    EXPECT_EQ(side.X1, 20);

    LineSeg none = Horizontal(20, 44, 70);
    PageBitmap blank = test::BlankPage(80, 100);
    EXPECT_FALSE(RelocateSide(blank, DetectionLimits{}, first, none));
    EXPECT_EQ(none.Y1, 70);
}

TEST(BoxAssembly, SizeClasses) {
    std::vector<SizeClass> classes;
    JoinSizeClass(classes, 20, 20);
    JoinSizeClass(classes, 21, 20);
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_EQ(classes[0].AvgWidth, 21);  // floor(20.5 + 0.5)
    EXPECT_EQ(classes[0].AvgHeight, 20);
    EXPECT_EQ(classes[0].MemberCount, 2);
    JoinSizeClass(classes, 23, 20);
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(classes[1].AvgWidth, 23);
}

TEST(BoxAssembly, ClassSumsPassSixteenBits) {
    // 1 500 like boxes: the width sum passes 32767, the averages stay exact.
    std::vector<SizeClass> classes;
    for (int i = 0; i < 1500; ++i) JoinSizeClass(classes, i % 2 ? 38 : 37, 20);
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_EQ(classes[0].MemberCount, 1500);
    EXPECT_EQ(classes[0].SumWidth, 750 * 38 + 750 * 37);
    EXPECT_EQ(classes[0].AvgWidth, 38);  // 37.5 rounds up
    EXPECT_EQ(classes[0].AvgHeight, 20);
}

TEST(BoxAssembly, ClassChoice) {
    auto classesOf = [](std::vector<int> counts) {
        DetectionState state;
        for (int n : counts) {
            SizeClass c;
            c.MemberCount = static_cast<int16_t>(n);
            state.SizeClasses.push_back(c);
        }
        ChooseClasses(state);
        return std::pair{state.MostCommonClass, state.SecondClass};
    };
    EXPECT_EQ(classesOf({12, 3}), (std::pair{0, 0}));  // the most common class first: one class only
    EXPECT_EQ(classesOf({3, 12}), (std::pair{1, 0}));
    EXPECT_EQ(classesOf({2, 12, 5, 5}), (std::pair{1, 2}));
    EXPECT_EQ(classesOf({4, 7, 7}), (std::pair{1, 2}));  // the first of the largest is the most common
    EXPECT_EQ(classesOf({}), (std::pair{-1, -1}));
}

TEST(BoxAssembly, EndsMeet) {
    const LineSeg h = Horizontal(10, 30, 10);
    EXPECT_TRUE(EndsMeet(h, Vertical(12, 12, 30)));    // start with start
    EXPECT_TRUE(EndsMeet(h, Vertical(28, 0, 8)));      // end with end
    EXPECT_TRUE(EndsMeet(h, Vertical(31, 11, 30)));    // end with start
    EXPECT_FALSE(EndsMeet(h, Vertical(13, 10, 30)));   // three columns off
    EXPECT_FALSE(EndsMeet(h, Vertical(20, 10, 30)));   // meets in the middle only
}

}  // namespace
}  // namespace tallyfox
