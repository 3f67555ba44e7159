// Undo and Redo of box edits: moving, drawing, deleting and renaming are taken back one by one and
// done again, with the slots, the list and the view in step; a new edit drops what was undone, and
// nothing before a save or outside the editor is undone.
#include <gtest/gtest.h>

#include "controls/ControlKeys.h"
#include "profiles/BoxEditHistory.h"
#include "profiles/OpenProfileFixture.h"
#include "window/BoxEditProcedures.h"
#include "window/ButtonStates.h"
#include "window/ProfileProcedures.h"

using namespace tallyfox;

namespace {

struct BoxEdits : test::OpenProfileFixture {
    BoxEdits() {
        Open(test::RowOfBoxes(4));
        EnableEditTools(bench);
    }
    void Drag(double x0, double y0, double x1, double y1) {
        bench.ImgEdit1.PointerPress({x0, y0}, 1, 0);
        bench.ImgEdit1.PointerMove({x1, y1});
        bench.ImgEdit1.PointerRelease({x1, y1}, 1, 0);
    }
    void SelectBox(int slot) { bench.lvwSettings.UserClickItem(bench.lvwSettings.IndexOfKey("OMR" + std::to_string(slot))); }

    // The box table in all three forms: slot geometry, list items, and each group's rectangle.
    std::string Table() const {
        std::string text;
        for (std::size_t s = 1; s < bench.OpenProfile.Boxes.size(); ++s) {
            const OmrBox& b = bench.OpenProfile.Boxes[s];
            if (!b.InUse) continue;
            const auto rects = bench.ImgEdit1.GroupAnnotations(std::to_string(s));
            const ImageRect r = rects.empty() ? ImageRect{} : rects[0].rect;
            text += std::to_string(s) + ":" + std::to_string(b.L) + "," + std::to_string(b.B) + "," + std::to_string(b.R) +
                    "," + std::to_string(b.T) + (r == ImageRect{double(b.L), double(b.B), double(b.R - b.L), double(b.T - b.B)}
                                                     ? ""
                                                     : "(view differs)") +
                    " ";
        }
        for (const std::string& item : ListTexts()) text += item + " ";
        return text;
    }
};

}  // namespace

TEST_F(BoxEdits, EachEditIsUndoneAndRedoneInTurn) {
    const std::string opened = Table();
    Drag(120, 70, 130, 75);  // box 1 moved 10 right, 5 down
    const std::string moved = Table();
    bench.lvwSettings.UserEditLabel(1, "Renamed");
    const std::string renamed = Table();
    SelectBox(3);
    EditorToolClick(bench, ButtonKey::Delete);
    const std::string deleted = Table();
    EditorToolClick(bench, ButtonKey::Add);
    Drag(500, 300, 540, 340);
    EditorToolClick(bench, ButtonKey::Select);
    const std::string added = Table();
    ASSERT_EQ(bench.OpenProfile.BoxCount, 4);

    bench.OpenProfile.Modified = false;
    for (const std::string* before : {&deleted, &renamed, &moved, &opened}) {
        ASSERT_TRUE(UndoBoxEdit(bench));
        EXPECT_EQ(Table(), *before);
    }
    EXPECT_TRUE(bench.OpenProfile.Modified);
    EXPECT_FALSE(UndoBoxEdit(bench));
    EXPECT_EQ(bench.OpenProfile.BoxCount, 4);
    // The box put back is the current one, and the next box is drawn into the right pending group.
    EXPECT_EQ(bench.OpenProfile.CurrentBox, 1);
    EXPECT_EQ(bench.ImgEdit1.SelectedGroup(), "1");
    EXPECT_EQ(bench.ImgEdit1.CurrentGroup(), "5");

    for (const std::string* after : {&moved, &renamed, &deleted, &added}) {
        ASSERT_TRUE(RedoBoxEdit(bench));
        EXPECT_EQ(Table(), *after);
    }
    EXPECT_FALSE(RedoBoxEdit(bench));
    EXPECT_EQ(bench.OpenProfile.BoxCount, 4);
    EXPECT_EQ(bench.ImgEdit1.CurrentGroup(), "6");
    EXPECT_EQ(bench.OpenProfile.Boxes[2].Name, "Renamed");
}

TEST_F(BoxEdits, SelectingIsNoEditAndANewEditDropsTheUndone) {
    for (int slot = 1; slot <= 4; ++slot) SelectBox(slot);
    EXPECT_FALSE(bench.BoxEdits.CanUndo());
    SelectBox(2);
    EditorToolClick(bench, ButtonKey::Delete);
    ASSERT_TRUE(UndoBoxEdit(bench));
    EXPECT_TRUE(bench.BoxEdits.CanRedo());
    SelectBox(4);
    EditorToolClick(bench, ButtonKey::Delete);
    EXPECT_FALSE(bench.BoxEdits.CanRedo());
    EXPECT_EQ(LiveSlots(), (std::vector<int>{1, 2, 3}));
}

TEST_F(BoxEdits, NothingIsUndoneAfterASaveOrOutsideTheEditor) {
    SelectBox(2);
    EditorToolClick(bench, ButtonKey::Delete);
    ResetBoxEdits(bench);  // what SaveProfile does once the file is written
    EXPECT_FALSE(UndoBoxEdit(bench));
    EXPECT_EQ(LiveSlots(), (std::vector<int>{1, 3, 4}));

    SelectBox(3);
    EditorToolClick(bench, ButtonKey::Delete);
    bench.ReviewMode = true;
    EXPECT_FALSE(UndoBoxEdit(bench));
    bench.ReviewMode = false;
    DisableEditTools(bench);  // a batch run or the review pane took the editor away
    EXPECT_FALSE(UndoBoxEdit(bench));
    EnableEditTools(bench);
    EXPECT_TRUE(UndoBoxEdit(bench));
    EXPECT_EQ(LiveSlots(), (std::vector<int>{1, 3, 4}));

    CloseOpenProfile(bench);
    EXPECT_FALSE(bench.BoxEdits.CanUndo());
}
