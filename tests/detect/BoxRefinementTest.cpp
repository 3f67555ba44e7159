// Box refinement and validation: edges onto the inner side of thick lines, fading ink, a line
// inside a box, the size test against the classes and the duplicate check.
#include <gtest/gtest.h>

#include "Helpers.h"
#include "detect/BoxAssembly.h"
#include "detect/BoxRefinement.h"
#include "support/InkArt.h"

namespace tallyfox {
namespace {

TEST(BoxRefinement, TwoPixelEdgesEndOnTheInnerRun) {
    PageBitmap page = test::BlankPage(80, 80);
    test::DrawBox(page, 20, 20, 41, 41, 2);
    DetectedBox box{20, 20, 41, 41, true};  // corners on the outer runs
    PullEdgesIn(page, box);
    EXPECT_EQ(box, (DetectedBox{21, 21, 40, 40, true}));
}

TEST(BoxRefinement, EdgesOnTheWhiteSideArePushedOntoTheLine) {
    PageBitmap page = test::BlankPage(80, 80);
    test::DrawBox(page, 20, 20, 41, 41, 1);
    DetectedBox box{21, 21, 40, 40, true};
    PushEdgesOut(page, box);
    EXPECT_EQ(box, (DetectedBox{20, 20, 41, 41, true}));
}

TEST(BoxRefinement, FadingCounts) {
    EXPECT_TRUE(CountsFade({40, 30, 20, 10, 0}));
    EXPECT_TRUE(CountsFade({5, 40, 30, 20, 10}));  // the second window: c1 to c4
    EXPECT_FALSE(CountsFade({40, 38, 36, 34, 32}));
    EXPECT_FALSE(CountsFade({40, 37, 34, 32, 29}));  // one step of only two
    EXPECT_FALSE(CountsFade({21, 0, 0, 0, 0}));      // a clean edge
}

TEST(BoxRefinement, InkFadingBelowTheLowerEdgeInvalidates) {
    PageBitmap page = test::BlankPage(80, 80);
    test::DrawBox(page, 20, 20, 60, 50, 1);
    // Rows below the lower edge holding 30, 20 and 10 cells of the box's width.
    test::InkRect(page, 20, 19, 49, 19);
    test::InkRect(page, 20, 18, 39, 18);
    test::InkRect(page, 20, 17, 29, 17);
    EXPECT_TRUE(EdgeFadesOut(page, DetectedBox{20, 20, 60, 50, true}));
    PageBitmap clean = test::BlankPage(80, 80);
    test::DrawBox(clean, 20, 20, 60, 50, 1);
    EXPECT_FALSE(EdgeFadesOut(clean, DetectedBox{20, 20, 60, 50, true}));
}

// One 1-pixel box of 20 x 20 from (20, 20), its class, and extra segments; returns the validity.
bool ValidWith(const std::vector<LineSeg>& extra) {
    PageBitmap page = test::BlankPage(80, 80);
    test::DrawBox(page, 20, 20, 40, 40, 1);
    page.WorkMatrix = page.InkMatrix;
    DetectionState state;
    state.Slots = {DetectedBox{20, 20, 40, 40, true}};
    JoinSizeClass(state.SizeClasses, 20, 20);
    ChooseClasses(state);
    state.SegmentList = extra;
    RefineBoxes(page, state);
    return state.Slots[0].Valid;
}

TEST(BoxRefinement, LineInsideTheBox) {
    EXPECT_TRUE(ValidWith({}));
    EXPECT_FALSE(ValidWith({test::Horizontal(25, 35, 30)}));  // starts inside, on the middle row
    EXPECT_TRUE(ValidWith({test::Horizontal(10, 50, 30)}));   // from left of the box to right of it
    EXPECT_TRUE(ValidWith({test::Horizontal(25, 35, 21)}));   // one row above the lower edge
    EXPECT_FALSE(ValidWith({test::Horizontal(25, 35, 22)}));  // two rows above it
    EXPECT_FALSE(ValidWith({test::Vertical(30, 25, 35)}));
    EXPECT_TRUE(ValidWith({test::Vertical(39, 25, 35)}));     // one column inside the right edge
    LineSeg ownSide = test::Horizontal(25, 35, 30);
    ownSide.Label = 0;  // a segment of the box's own label is passed over
    EXPECT_TRUE(ValidWith({ownSide}));
}

struct SizeCase {
    int extraWidth;
    bool valid;
};

class SizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SizeTest, WidthAgainstTheClass) {
    // A class of 20 x 20 and a box 20 + extra wide.
    const int w = 20 + GetParam().extraWidth;
    PageBitmap page = test::BlankPage(100, 80);
    test::DrawBox(page, 20, 20, 20 + w, 40, 1);
    page.WorkMatrix = page.InkMatrix;
    DetectionState state;
    state.Slots = {DetectedBox{static_cast<int16_t>(20), 20, static_cast<int16_t>(20 + w), 40, true}};
    for (int i = 0; i < 3; ++i) JoinSizeClass(state.SizeClasses, 20, 20);
    ChooseClasses(state);
    RefineBoxes(page, state);
    EXPECT_EQ(state.Slots[0].Valid, GetParam().valid);
    EXPECT_EQ(state.LabelCount, GetParam().valid ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Widths, SizeTest,
                         ::testing::Values(SizeCase{2, true}, SizeCase{3, true}, SizeCase{4, false}, SizeCase{-3, true},
                                           SizeCase{-4, false}));

TEST(BoxRefinement, DuplicateIsDroppedOnlyWhileTheLaterSlotStillMatches) {
    PageBitmap page = test::BlankPage(80, 80);
    test::DrawBox(page, 20, 20, 40, 40, 1);
    page.WorkMatrix = page.InkMatrix;
    DetectionState state;
    state.Slots = {DetectedBox{20, 20, 40, 40, true}, DetectedBox{20, 20, 40, 40, true}};
    JoinSizeClass(state.SizeClasses, 20, 20);
    JoinSizeClass(state.SizeClasses, 20, 20);
    ChooseClasses(state);
    RefineBoxes(page, state);
    EXPECT_FALSE(state.Slots[0].Valid);
    EXPECT_TRUE(state.Slots[1].Valid);
    ASSERT_EQ(state.BoxList.size(), 1u);

    // The same rectangles before refinement, but the later one is on the white side of the lines
    // and only gets pushed out in its own turn: the earlier one is compared with it as it stands.
    DetectionState pushed;
    pushed.Slots = {DetectedBox{20, 20, 40, 40, true}, DetectedBox{21, 21, 40, 40, true}};
    JoinSizeClass(pushed.SizeClasses, 20, 20);
    JoinSizeClass(pushed.SizeClasses, 19, 19);
    ChooseClasses(pushed);
    RefineBoxes(page, pushed);
    EXPECT_TRUE(pushed.Slots[0].Valid);
    EXPECT_EQ(pushed.Slots[1], (DetectedBox{20, 20, 40, 40, true}));
    EXPECT_EQ(pushed.LabelCount, 2);
}

}  // namespace
}  // namespace tallyfox
