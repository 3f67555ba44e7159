// The profile editor: boxes that change only when placed, deleting boxes and the choice of the next
// one, adding boxes into the pending group, moving a box, and the tools.
#include <gtest/gtest.h>

#include "controls/ControlKeys.h"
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

std::vector<int> Edges(const OmrBox& box) { return {box.L, box.T, box.R, box.B}; }

// Opening a profile chooses a zoom of about a quarter; clicking through its boxes there, in the
// list and on the image, once rewrote every box from rounded view coordinates.
TEST_F(ProfileEditor, SelectingBoxesAtAnyZoomLeavesThemAsTheyWere) {
    for (const double zoom : {21.6, 23.7, 31.3, 50.0, 137.0}) {
        SCOPED_TRACE(zoom);
        Open(test::RowOfBoxes(8));
        const std::vector<OmrBox> before = bench.OpenProfile.Boxes;
        bench.ImgEdit1.SetZoom(zoom);
        bench.ImgEdit1.SetScrollOffsets(7, 3);
        for (int slot = 1; slot <= 8; ++slot) {
            SelectBox(slot);
            const MarkReport shown = bench.ImgEdit1.ReportOf(bench.ImgEdit1.GroupAnnotations(std::to_string(slot))[0], 1, 0);
            const double x = shown.left + shown.width / 2.0, y = shown.top + shown.height / 2.0;
            Drag(x, y, x, y);  // a click on the box, no move
            EXPECT_EQ(bench.OpenProfile.CurrentBox, slot);
        }
        for (int slot = 1; slot <= 8; ++slot) EXPECT_EQ(Edges(bench.OpenProfile.Boxes[slot]), Edges(before[slot]));
        EXPECT_FALSE(bench.OpenProfile.Modified);
    }
}

// At 50 percent with scroll offsets 10 and 20, what the user draws, moves or resizes is stored in
// whole image pixels: the view rectangle (5, 6)-(35, 46) is the image rectangle (30, 52)-(90, 132).
TEST_F(ProfileEditor, PlacedRectanglesAreStoredInImagePixels) {
    Open(test::RowOfBoxes(3));
    bench.ImgEdit1.SetZoom(50);
    bench.ImgEdit1.SetScrollOffsets(10, 20);

    Click(ButtonKey::Add);
    Drag(5, 6, 35, 46);
    const EditRectangle& e = bench.OpenProfile.EditRect;
    EXPECT_EQ(std::vector<int>({e.Left, e.Top, e.Right, e.Bottom}), std::vector<int>({30, 52, 90, 132}));
    EXPECT_EQ(Edges(bench.OpenProfile.Boxes[4]), std::vector<int>({30, 132, 90, 52}));
    EXPECT_EQ(bench.OpenProfile.Boxes[4].Name, "Un-named-4");
    Click(ButtonKey::Select);

    // Box 2 (200, 50)-(240, 90) lies at view (90, 5)-(110, 25); its body dragged 9 right and 5 down
    // moves it 18 and 10 image pixels.
    Drag(100, 15, 109, 20);
    EXPECT_EQ(Edges(bench.OpenProfile.Boxes[2]), std::vector<int>({218, 100, 258, 60}));
    EXPECT_EQ(bench.OpenProfile.Boxes[2].Name, "Box 2");
    EXPECT_EQ(bench.lvwSettings.SelectedIndex(), 1);

    // Box 3's lower right corner (view (160, 25)) dragged to (165, 30) lands on image (350, 100).
    SelectBox(3);
    Drag(160, 25, 165, 30);
    EXPECT_EQ(Edges(bench.OpenProfile.Boxes[3]), std::vector<int>({300, 100, 350, 50}));
    EXPECT_EQ(Edges(bench.OpenProfile.Boxes[1]), std::vector<int>({100, 90, 140, 50}));
    EXPECT_TRUE(bench.OpenProfile.Modified);
}

TEST_F(ProfileEditor, DeletingChoosesTheNextLiveBox) {
    Open(test::RowOfBoxes(10));
    SelectBox(9);
    Click(ButtonKey::Delete);
    SelectBox(8);
    Click(ButtonKey::Delete);
    EXPECT_EQ(bench.OpenProfile.CurrentBox, 10);
    EXPECT_EQ(bench.ImgEdit1.SelectedGroup(), "10");
    EXPECT_EQ(bench.lvwSettings.SelectedIndex(), bench.lvwSettings.IndexOfKey("OMR10"));
    EXPECT_EQ(bench.OpenProfile.BoxCount, 8);
    EXPECT_EQ(bench.lvwSettings.IndexOfKey("OMR8"), -1);
    EXPECT_TRUE(bench.ImgEdit1.GroupAnnotations("8").empty());
    EXPECT_TRUE(bench.OpenProfile.Modified);

    // The highest live slot goes: the nearest live box before it is chosen.
    Click(ButtonKey::Delete);
    EXPECT_EQ(bench.OpenProfile.CurrentBox, 7);
    EXPECT_EQ(LiveSlots(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(ProfileEditor, DeletingTheLastBoxLeavesNothingSelected) {
    Open(test::RowOfBoxes(1));
    SelectBox(1);
    Click(ButtonKey::Delete);
    EXPECT_EQ(bench.OpenProfile.BoxCount, 0);
    EXPECT_EQ(bench.lvwSettings.Count(), 0);
    EXPECT_FALSE(bench.lvwSettings.SelectedIndex().has_value());
    bench.OpenProfile.Modified = false;
    Click(ButtonKey::Delete);
    EXPECT_EQ(bench.OpenProfile.BoxCount, 0);
    EXPECT_TRUE(bench.OpenProfile.Modified);
}

TEST_F(ProfileEditor, AddedBoxesTakeTheNextSlotsAndLeaveAPendingGroup) {
    Open(test::RowOfBoxes(4));
    SelectBox(2);
    Click(ButtonKey::Delete);  // slots are not reused: the next box is still 5
    Click(ButtonKey::Add);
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

    Click(ButtonKey::Select);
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
    EditorMarkReported(bench, {.width = 10, .height = 10, .group = "1", .placed = true, .image = {0, 0, 10, 10}});
    EXPECT_EQ(bench.OpenProfile.Boxes[1].L, 100);
    bench.RunInProgress = false;
    bench.ReviewMode = true;
    EditorMarkChanged(bench, 3, "1");
    EXPECT_FALSE(bench.OpenProfile.Modified);
}
