// The two toolbars: buttons, order and states right after SetupToolbars, the group operations,
// and the zoom steps of the main toolbar's zoom commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/ControlKeys.h"
#include "controls/ZoomSteps.h"
#include "support/FixedClock.h"
#include "support/MemoryStore.h"
#include "support/ScriptedPrompter.h"
#include "window/ButtonStates.h"
#include "window/Workbench.h"

using namespace tallyfox;

namespace {

// Builds a workbench on test doubles and sets up both toolbars before each test that uses the
// fixture. The tests then switch groups of buttons on and off through the free functions and
// compare the enabled keys, in toolbar order, with a full list, so a button changed by mistake
// shows up too. Being enabled, visible and clickable are checked separately, since a button can be
// enabled and still not be clickable. The zoom steps are plain functions and need no workbench.
struct ToolbarFixture : ::testing::Test {
    test::ScriptedPrompter prompter;
    test::FixedClock clock;
    test::MemoryStore store;
    // Members are constructed in the order they are declared, so the prompter, clock and store
    // must stay above the bench that is built from them.
    Workbench bench{prompter, clock, store};
    ToolbarFixture() { SetupToolbars(bench); }

    // Visibility plays no part here: a hidden button is listed as long as it is enabled.
    // Separators are left out because they have no key.
    std::vector<std::string> Enabled(const ToolbarModel& toolbar) const {
        std::vector<std::string> keys;
        for (const ToolbarButton& b : toolbar.Buttons())
            if (b.Style != ButtonStyle::Separator && b.Enabled) keys.push_back(b.Key);
        return keys;
    }
};

// The empty strings stand for the separators, so this list fixes the grouping as well as the
// order.
const std::vector<std::string> kMainKeys = {"New", "Save", "Delete", "", "ZoomToOrig", "ZoomIn", "ZoomOut",
                                            "FitPage", "FitWidth", "", "Process", "Stop", "", "Review",
                                            "Okay", "AcceptForm", "RejectForm"};

}  // namespace

TEST_F(ToolbarFixture, ButtonsInOrderWithToolTipsAndStyles) {
    std::vector<std::string> keys;
    for (const ToolbarButton& b : bench.MainToolbar.Buttons()) {
        keys.push_back(b.Key);
        // The comparison works both ways: a separator has no key, and a button that is not a
        // separator must have one.
        EXPECT_EQ(b.Key.empty(), b.Style == ButtonStyle::Separator);
    }
    EXPECT_EQ(keys, kMainKeys);
    EXPECT_EQ(bench.MainToolbar.Find(ButtonKey::Process)->ToolTip,
              "Start OMR recognition process of images from configured directory");
    EXPECT_EQ(bench.MainToolbar.Find(ButtonKey::AcceptForm)->ToolTip, "Accept Form (Move to Final Folder)");
    EXPECT_EQ(bench.MainToolbar.Find(ButtonKey::Review)->Style, ButtonStyle::Toggle);
    EXPECT_EQ(bench.MainToolbar.Find(ButtonKey::New)->Style, ButtonStyle::Push);

    std::vector<std::string> cfg;
    for (const ToolbarButton& b : bench.CfgToolbar.Buttons()) cfg.push_back(b.Key + "=" + b.ToolTip);
    EXPECT_EQ(cfg, (std::vector<std::string>{"Select=Select/Move/Modify OMR CheckBox", "Add=Create New OMR CheckBox",
                                             "Delete=Delete OMR CheckBox"}));
}

TEST_F(ToolbarFixture, StatesRightAfterLoad) {
    EXPECT_EQ(Enabled(bench.MainToolbar),
              (std::vector<std::string>{"New", "Process", "Stop", "Review", "Okay", "AcceptForm", "RejectForm"}));
    EXPECT_FALSE(bench.MainToolbar.Pressed(ButtonKey::Review));
    // These three appear in the enabled list above, yet they are hidden, and that alone keeps them
    // from being clickable.
    for (const char* key : {ButtonKey::Okay, ButtonKey::AcceptForm, ButtonKey::RejectForm}) {
        EXPECT_FALSE(bench.MainToolbar.Visible(key)) << key;
        EXPECT_FALSE(bench.MainToolbar.Clickable(key)) << key;
    }
    EXPECT_TRUE(Enabled(bench.CfgToolbar).empty());
    EXPECT_TRUE(bench.MainToolbar.Clickable(ButtonKey::New));
    EXPECT_FALSE(bench.MainToolbar.Clickable(ButtonKey::Save));
}

TEST_F(ToolbarFixture, GroupOperations) {
    EnableProfileCommands(bench);
    EnableEditTools(bench);
    EXPECT_EQ(Enabled(bench.CfgToolbar), (std::vector<std::string>{"Select", "Add", "Delete"}));
    for (const char* key : {ButtonKey::Save, ButtonKey::Delete, ButtonKey::ZoomToOrig, ButtonKey::ZoomIn,
                            ButtonKey::ZoomOut, ButtonKey::FitPage, ButtonKey::FitWidth})
        EXPECT_TRUE(bench.MainToolbar.Enabled(key)) << key;

    // A second enable changes no button: the renderer hears only repaints.
    std::vector<std::string> changed;
    // Set after the first enable, so only notices from the second one are recorded. An empty key
    // means a repaint rather than a change to one button; the loop also accepts no notice at all.
    bench.MainToolbar.SetOnChanged([&](const std::string& key) { changed.push_back(key); });
    EnableProfileCommands(bench);
    for (const std::string& key : changed) EXPECT_EQ(key, "");

    DisableProfileCommands(bench);
    // Turning on the view commands must bring back the zoom and fit buttons without Save and
    // Delete, which belong to the profile commands.
    EnableViewCommands(bench);
    EXPECT_FALSE(bench.MainToolbar.Enabled(ButtonKey::Save));
    EXPECT_FALSE(bench.MainToolbar.Enabled(ButtonKey::Delete));
    for (const char* key :
         {ButtonKey::ZoomToOrig, ButtonKey::ZoomIn, ButtonKey::ZoomOut, ButtonKey::FitPage, ButtonKey::FitWidth})
        EXPECT_TRUE(bench.MainToolbar.Enabled(key)) << key;
    DisableViewCommands(bench);
    DisableEditTools(bench);
    EXPECT_EQ(Enabled(bench.MainToolbar),
              (std::vector<std::string>{"New", "Process", "Stop", "Review", "Okay", "AcceptForm", "RejectForm"}));
    EXPECT_TRUE(Enabled(bench.CfgToolbar).empty());
}

TEST_F(ToolbarFixture, KeysAreExactAndToggleOnlyPresses) {
    EXPECT_FALSE(bench.MainToolbar.Has("new"));
    EXPECT_FALSE(bench.MainToolbar.Has(""));
    // New is a push button, so the call leaves it unpressed; Review is a toggle and takes the
    // state.
    bench.MainToolbar.SetPressed(ButtonKey::New, true);
    EXPECT_FALSE(bench.MainToolbar.Pressed(ButtonKey::New));
    bench.MainToolbar.SetPressed(ButtonKey::Review, true);
    EXPECT_TRUE(bench.MainToolbar.Pressed(ButtonKey::Review));
    // The toolbar's own switch is separate from those of its buttons: Add still becomes enabled,
    // but it is not clickable while the whole toolbar is off.
    bench.CfgToolbar.SetToolbarEnabled(false);
    EnableEditTools(bench);
    EXPECT_TRUE(bench.CfgToolbar.Enabled(ButtonKey::Add));
    EXPECT_FALSE(bench.CfgToolbar.Clickable(ButtonKey::Add));
}

TEST(ZoomSteps, InAndOut) {
    struct Case { int from, in, out; };
    // The numbers fit a factor of 1.25 in and 0.8 out, with halves rounded to the even number: 10
    // gives 12.5 and so 12, 6 gives 7.5 and so 8. From 2, 2.5 would round back to 2, so a step in
    // must move by at least one, to 3. The ends hold at 2 and 6500: 6000 would give 7500 but stops
    // at 6500.
    for (const Case c : {Case{100, 125, 80}, Case{10, 12, 8}, Case{2, 3, 2}, Case{3, 4, 2}, Case{6000, 6500, 4800},
                         Case{6500, 6500, 5200}, Case{5, 6, 4}, Case{6, 8, 5}}) {
        EXPECT_EQ(ZoomInStep(c.from), c.in) << c.from;
        EXPECT_EQ(ZoomOutStep(c.from), c.out) << c.from;
    }
}
