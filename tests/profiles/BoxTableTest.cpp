// The box table: filling list, slots and view from the open profile's document, item clicks that
// select a box on the image, and renaming a box by editing its label.
#include <gtest/gtest.h>

#include "app/Failure.h"
#include "controls/ControlKeys.h"
#include "profiles/OpenProfileFixture.h"

using namespace tallyfox;

namespace {
struct BoxTable : test::OpenProfileFixture {};
}  // namespace

TEST_F(BoxTable, FillsListSlotsAndView) {
    int maximumSeen = 0;
    bench.progress.SetOnChanged([&] { maximumSeen = bench.progress.Maximum(); });
    Open("<OMRs Count=\"3\">"
         "<OMR ID=\"1\" L=\"20.5\" T=\"40\" R=\"21.5\" B=\"10\" Name=\"Yes &amp; no\"/>"
         "<OMR ID=\"2\" L=\"100\" T=\"140\" R=\"130\" B=\"110\"/>"
         "<OMR ID=\"3\" L=\"200\" T=\"240\" R=\"230\" B=\"210\" Name=\"Ünter\"/>"
         "</OMRs>",
         3);
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"OMR1:Yes & no", "OMR2:Un-named-2", "OMR3:Ünter"}));
    EXPECT_EQ(bench.lvwSettings.Columns()[0].Header, "OMR Name");
    ASSERT_EQ(bench.OpenProfile.Boxes.size(), 4u);
    const OmrBox& first = bench.OpenProfile.Boxes[1];
    EXPECT_EQ(first.L, 20);  // 20.5 rounds to even
    EXPECT_EQ(first.R, 22);  // 21.5 too
    EXPECT_EQ(first.T, 40);
    EXPECT_EQ(first.B, 10);
    EXPECT_TRUE(first.InUse);
    EXPECT_EQ(bench.OpenProfile.Boxes[2].Name, "");  // listed as Un-named-2, slot name still empty
    EXPECT_EQ(bench.OpenProfile.BoxCount, 3);
    EXPECT_EQ(maximumSeen, 3);
    EXPECT_EQ(bench.progress.Value(), 0);

    // One group per box, the rectangle spanning rows B to T, and the pending group "4" current.
    EXPECT_EQ(bench.ImgEdit1.Groups(), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(bench.ImgEdit1.CurrentGroup(), "4");
    const auto second = bench.ImgEdit1.GroupAnnotations("2");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].rect, (ImageRect{100, 110, 30, 30}));
    EXPECT_EQ(second[0].style, ImageViewModel::kBoxStyle);
}

TEST_F(BoxTable, EmptyProfileAfterOneWithBoxes) {
    Open(test::RowOfBoxes(3));
    bench.progress.SetMaximum(77);
    Open("<OMRs Count=\"0\"></OMRs>", 0);
    EXPECT_EQ(bench.lvwSettings.Count(), 0);
    EXPECT_EQ(bench.OpenProfile.Boxes.size(), 1u);
    EXPECT_EQ(bench.progress.Maximum(), 77);
    EXPECT_EQ(bench.ImgEdit1.Groups(), (std::vector<std::string>{"1"}));
}

TEST_F(BoxTable, ABoxBreakingAReadingRuleFails) {
    EXPECT_THROW(Open("<OMRs Count=\"1\"><OMR ID=\"1\" L=\"left\" T=\"40\" R=\"30\" B=\"10\"/></OMRs>", 1), Failure);
}

TEST_F(BoxTable, ItemClickSelectsTheBoxOnTheImageAndStoresItUnchanged) {
    Open(test::RowOfBoxes(12));
    const int item = bench.lvwSettings.IndexOfKey("OMR12");
    bench.lvwSettings.UserClickItem(item);
    EXPECT_EQ(bench.ImgEdit1.SelectedGroup(), "12");
    EXPECT_EQ(bench.OpenProfile.CurrentBox, 12);
    const OmrBox& box = bench.OpenProfile.Boxes[12];
    EXPECT_EQ(box.Name, "Box 12");
    // Selecting without moving keeps the box where it was, however often it is selected.
    for (int i = 0; i < 3; ++i) bench.lvwSettings.UserClickItem(item);
    EXPECT_EQ(std::vector<int>({box.L, box.T, box.R, box.B}), std::vector<int>({1200, 90, 1240, 50}));
    EXPECT_FALSE(bench.OpenProfile.Modified);
}

TEST_F(BoxTable, LabelEditRenamesTheEditedBox) {
    Open(test::RowOfBoxes(3));
    bench.lvwSettings.UserClickItem(1);
    ASSERT_TRUE(bench.lvwSettings.UserEditLabel(1, "Q2 \"yes\" <a>"));
    EXPECT_EQ(bench.OpenProfile.Boxes[2].Name, "Q2 \"yes\" <a>");
    EXPECT_TRUE(bench.OpenProfile.Modified);
    EXPECT_EQ(bench.lvwSettings.Item(1).Key, "OMR2");
    // Editing another item than the current box renames that item's box, not the current one.
    ASSERT_TRUE(bench.lvwSettings.UserEditLabel(2, "Third"));
    EXPECT_EQ(bench.OpenProfile.Boxes[3].Name, "Third");
    EXPECT_EQ(bench.OpenProfile.Boxes[2].Name, "Q2 \"yes\" <a>");
}

TEST_F(BoxTable, NamesAreUniqueIgnoringLetterCase) {
    // As a profile reads after one of four boxes was deleted and it was saved: IDs 1..3, the last
    // box still named after its old slot 4.
    Open(BuildBoxListText(3, {{1, 100, 90, 140, 50, "Un-named-1"},
                              {2, 200, 90, 240, 50, "Q2"},
                              {3, 300, 90, 340, 50, "un-named-4"}}),
         3);

    // A new box in slot 4 does not take the name of box 3.
    EditorToolClick(bench, ButtonKey::Add);
    bench.ImgEdit1.PointerPress({100, 300}, 1, 0);
    bench.ImgEdit1.PointerMove({140, 340});
    bench.ImgEdit1.PointerRelease({140, 340}, 1, 0);
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"OMR1:Un-named-1", "OMR2:Q2", "OMR3:un-named-4", "OMR4:Un-named-5"}));
    EXPECT_EQ(bench.OpenProfile.Boxes[4].Name, "Un-named-5");

    // Renaming box 1 to another box's name in other letters is refused; the box keeps its name.
    bench.OpenProfile.Modified = false;
    const struct { int item; const char* name; bool taken; const char* listed; } cases[] = {
        {0, "q2", true, "Un-named-1"}, {0, "UN-NAMED-5", true, "Un-named-1"}, {0, " ", true, "Un-named-1"},
        {1, "q2", false, "q2"},        {0, "Q3", false, "Q3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.shown.clear();
        const std::string before = bench.OpenProfile.Boxes[c.item + 1].Name;
        bench.lvwSettings.UserEditLabel(c.item, c.name);
        EXPECT_EQ(bench.lvwSettings.Item(c.item).Text, c.listed);
        EXPECT_EQ(bench.OpenProfile.Boxes[c.item + 1].Name, c.taken ? before : std::string(c.name));
        ASSERT_EQ(prompter.shown.size(), c.taken ? 1u : 0u);
        if (c.taken) {
            EXPECT_NE(prompter.shown[0].text.find("The box keeps its name \"Un-named-1\"."), std::string::npos);
        }
        EXPECT_EQ(bench.OpenProfile.Modified, !c.taken);
        bench.OpenProfile.Modified = false;
    }
}
