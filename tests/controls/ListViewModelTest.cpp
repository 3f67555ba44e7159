// The list view model: keyed items, one selection, label editing refused while manual, and the
// order of state change and event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/ListViewModel.h"

using namespace tallyfox;

// Drives one list through adding, clicking, label editing, removal and clearing, while two
// handlers write to a shared event log. Each handler reads the item back from the list as it runs,
// so the log shows what state the model had reached when it raised the event.
TEST(ListViewModel, KeysSelectionAndEvents) {
    ListViewModel list;
    list.AddColumn("OMR Name", 1600);
    list.Add("OMR1", "Un-named-1");
    list.Add("OMR2", "Yes");
    list.Add("OMR3", "No");

    std::vector<std::string> events;
    list.onItemClick = [&](int index) {
        events.push_back("click " + list.Item(index).Key + (list.Item(index).Selected ? " selected" : ""));
    };
    // The entry joins the stored text with the text passed in, so "edit Maybe/Maybe" proves the
    // label was stored first.
    list.onAfterLabelEdit = [&](int index, const std::string& text) {
        events.push_back("edit " + list.Item(index).Text + "/" + text);
    };
    list.UserClickItem(1);
    list.UserClickItem(2);
    EXPECT_EQ(list.SelectedIndex(), 2);
    EXPECT_FALSE(list.Item(1).Selected);
    EXPECT_TRUE(list.UserEditLabel(0, "Maybe"));
    list.SetLabelEdit(LabelEditMode::Manual);
    EXPECT_FALSE(list.UserEditLabel(0, "Never"));
    EXPECT_EQ(list.Item(0).Text, "Maybe");
    EXPECT_EQ(events, (std::vector<std::string>{"click OMR2 selected", "click OMR3 selected", "edit Maybe/Maybe"}));

    list.RemoveKey("OMR2");
    // No item has this key, so the count stays at 2.
    list.RemoveKey("OMR9");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.IndexOfKey("OMR3"), 1);
    EXPECT_EQ(list.IndexOfKey("omr3"), -1);
    list.Select(-1);
    EXPECT_FALSE(list.SelectedIndex().has_value());

    list.SetSubItem(0, 1, "1");
    EXPECT_EQ(list.Item(0).SubItems, (std::vector<std::string>{"1"}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Columns().size(), 1u);
}
