// The profile editor: view-to-image coordinates, deleting boxes and the choice of the next one,
// adding boxes into the pending group, moving a box, and the tools.
#include <gtest/gtest.h>

#include "profiles/OpenProfileFixture.h"

using namespace tallyfox;

namespace {

struct ProfileEditor : test::OpenProfileFixture {
    void Click(const std::string& key) { EditorToolClick(bench, key); }
    void SelectBox(int slot) { bench.lvwSettings.UserClickItem(bench.lvwSettings.IndexOfKey("OMR" + std::to_string(slot))); }
    // Draws a rectangle with the pointer in view pixels.
    void Drag(double x0, double y0, double x1, double y1) {
        bench.ImgEdit1.PointerPress({x0, y0}, 1, 0);
        bench.ImgEdit1.PointerMove({x1, y1});
        bench.ImgEdit1.PointerRelease({x1, y1}, 1, 0);
    }
};

}  // namespace

TEST(ViewRectToImage, ZoomAndScrollWithHalfEvenRounding) {
    const EditRectangle r = ViewRectToImage(5, 6, 30, 40, {50, 10, 20});
    EXPECT_EQ(std::vector<int>({r.Left, r.Top, r.Right, r.Bottom}), std::vector<int>({30, 52, 90, 132}));
    // At 200 percent odd view pixels land on halves: 0.5 → 0, 1.5 → 2, 2.5 → 2, 3.5 → 4.
    const EditRectangle h = ViewRectToImage(1, 3, 2, 4, {200, 0, 0});
    EXPECT_EQ(std::vector<int>({h.Left, h.Top, h.Right, h.Bottom}), std::vector<int>({0, 2, 2, 4}));
}

TEST_F(ProfileEditor, ReportedRectangleAtHalfZoomIsStored) {
    Open(test::RowOfBoxes(3));
    bench.ImgEdit1.SetZoom(50);
    bench.ImgEdit1.SetScrollOffsets(10, 20);
    EditorMarkReported(bench, {.left = 5, .top = 6, .width = 30, .height = 40, .kind = 3, .group = "2"});
    const EditRectangle& e = bench.OpenProfile.EditRect;
    EXPECT_EQ(std::vector<int>({e.Left, e.Top, e.Right, e.Bottom}), std::vector<int>({30, 52, 90, 132}));
    const OmrBox& box = bench.OpenProfile.Boxes[2];
    EXPECT_EQ(std::vector<int>({box.L, box.T, box.R, box.B}), std::vector<int>({30, 132, 90, 52}));
    EXPECT_EQ(box.Name, "Box 2");
    EXPECT_EQ(bench.lvwSettings.SelectedIndex(), 1);
    // A report without a rectangle only makes the box current.
    EditorMarkReported(bench, {.width = 0, .height = 0, .group = "3"});
    EXPECT_EQ(bench.OpenProfile.CurrentBox, 3);
    EXPECT_EQ(bench.OpenProfile.Boxes[3].L, 300);
}

TEST_F(ProfileEditor, DeletingChoosesTheNextLiveBox) {
    Open(test::RowOfBoxes(10));
    SelectBox(9);
    Click("Delete");
    SelectBox(8);
    Click("Delete");
    EXPECT_EQ(bench.OpenProfile.CurrentBox, 10);
    EXPECT_EQ(bench.ImgEdit1.SelectedGroup(), "10");
    EXPECT_EQ(bench.lvwSettings.SelectedIndex(), bench.lvwSettings.IndexOfKey("OMR10"));
    EXPECT_EQ(bench.OpenProfile.BoxCount, 8);
    EXPECT_EQ(bench.lvwSettings.IndexOfKey("OMR8"), -1);
    EXPECT_TRUE(bench.ImgEdit1.GroupAnnotations("8").empty());
    EXPECT_TRUE(bench.OpenProfile.Modified);

    // The highest live slot goes: the nearest live box before it is chosen.
    Click("Delete");
    EXPECT_EQ(bench.OpenProfile.CurrentBox, 7);
    EXPECT_EQ(LiveSlots(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(ProfileEditor, DeletingTheLastBoxLeavesNothingSelected) {
    Open(test::RowOfBoxes(1));
    SelectBox(1);
    Click("Delete");
    EXPECT_EQ(bench.OpenProfile.BoxCount, 0);
    EXPECT_EQ(bench.lvwSettings.Count(), 0);
    EXPECT_FALSE(bench.lvwSettings.SelectedIndex().has_value());
    bench.OpenProfile.Modified = false;
    Click("Delete");
    EXPECT_EQ(bench.OpenProfile.BoxCount, 0);
    EXPECT_TRUE(bench.OpenProfile.Modified);
}

TEST_F(ProfileEditor, AddedBoxesTakeTheNextSlotsAndLeaveAPendingGroup) {
    Open(test::RowOfBoxes(4));
    SelectBox(2);
    Click("Delete");  // slots are not reused: the next box is still 5
    Click("Add");
    EXPECT_TRUE(bench.OpenProfile.AddMode);
    Drag(100, 300, 140, 340);
    Drag(200, 300, 240, 340);
    Drag(300, 300, 330, 345);
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"OMR1:Box 1", "OMR3:Box 3", "OMR4:Box 4", "OMR5:Un-named-5",
                                                     "OMR6:Un-named-6", "OMR7:Un-named-7"}));
    EXPECT_EQ(bench.OpenProfile.BoxCount, 6);
    EXPECT_EQ(bench.ImgEdit1.CurrentGroup(), "8");
    EXPECT_TRUE(bench.ImgEdit1.GroupAnnotations("8").empty());
    const OmrBox& last = bench.OpenProfile.Boxes[7];
    EXPECT_TRUE(last.InUse);
    EXPECT_EQ(last.Name, "Un-named-7");
    EXPECT_EQ(std::vector<int>({last.L, last.T, last.R, last.B}), std::vector<int>({300, 345, 330, 300}));
    EXPECT_EQ(bench.OpenProfile.CurrentBox, 7);
    EXPECT_EQ(bench.lvwSettings.SelectedIndex(), 5);
    EXPECT_TRUE(bench.OpenProfile.Modified);

    Click("Select");
    EXPECT_FALSE(bench.OpenProfile.AddMode);
    EXPECT_EQ(bench.ImgEdit1.Tool(), ImageViewModel::kPointerTool);
}

TEST_F(ProfileEditor, MovingABoxStoresItsNewPlaceAndMarksTheProfile) {
    Open(test::RowOfBoxes(3));
    // Box 1 covers view (100, 50)-(140, 90) at 100 percent; drag its body 10 right, 5 down.
    Drag(120, 70, 130, 75);
    const OmrBox& box = bench.OpenProfile.Boxes[1];
    EXPECT_EQ(std::vector<int>({box.L, box.T, box.R, box.B}), std::vector<int>({110, 95, 150, 55}));
    EXPECT_TRUE(bench.OpenProfile.Modified);
    EXPECT_EQ(bench.OpenProfile.CurrentBox, 1);
}

TEST_F(ProfileEditor, NothingIsStoredDuringARunOrReview) {
    Open(test::RowOfBoxes(2));
    bench.RunInProgress = true;
    EditorMarkReported(bench, {.left = 0, .top = 0, .width = 10, .height = 10, .group = "1"});
    EXPECT_EQ(bench.OpenProfile.Boxes[1].L, 100);
    bench.RunInProgress = false;
    bench.ReviewMode = true;
    EditorMarkChanged(bench, 3, "1");
    EXPECT_FALSE(bench.OpenProfile.Modified);
}
