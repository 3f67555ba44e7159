// The settings form without widgets: what it shows from the store and the settings in use, the
// coupled size bars, and what Save stores — above all on a store that refuses writes, with values
// it cannot read, and with sizes outside the bars' range.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/AppSettings.h"
#include "app/SettingsStore.h"
#include "controls/SettingsForm.h"
#include "support/MemoryStore.h"
#include "support/ScriptedPrompter.h"
#include "support/TempDir.h"

namespace tallyfox {
namespace {

using test::MemoryStore;

// Runs the settings form against a store in memory, and once against a file path that cannot be
// read, with a temporary folder as the work folder. Load takes the store and the settings in use
// and fills the form; Save then writes back to both. A test therefore prepares the store and the
// settings before Load, changes the form after it, and looks at both sides after Save.
struct FormFixture {
    MemoryStore store;
    test::ScriptedPrompter prompter;
    test::TempDir dir;
    AppSettings settings;
    SettingsForm form;
    FormFixture() { settings.WorkDir = dir.str(); }
    void Load() { form.Load(store, settings, {}); }
};

TEST(SettingsForm, AStoreThatRefusesWritesShowsAndKeepsTheSettingsInUse) {
    FormFixture f;
    f.store.refuseWrites = true;  // nothing was ever stored: every read gives ""
    // The default largest width is 38, so 44 on the form can only come from the settings in use.
    f.settings.BoxMaxWidth = 44;
    f.settings.FillThreshold = 12;
    f.settings.DisplayDuringProcess = true;
    // Copied before Load, so the comparisons after Save cover changes made by either call.
    const AppSettings before = f.settings;
    f.Load();
    EXPECT_EQ(f.form.Threshold(), 12);
    EXPECT_EQ(f.form.ThresholdBar().value, 12);
    EXPECT_EQ(f.form.Value(SettingsForm::MaxWidth), 44);
    EXPECT_EQ(f.form.Folder(), f.dir.str());
    EXPECT_EQ(f.settings.FillThreshold, 12) << "loading changed the threshold in use";

    f.form.Save(f.store, f.settings, f.prompter);
    EXPECT_EQ(f.settings.FillThreshold, before.FillThreshold);
    EXPECT_EQ(f.settings.BoxMaxWidth, before.BoxMaxWidth);
    EXPECT_EQ(f.settings.BoxMinWidth, before.BoxMinWidth);
    EXPECT_EQ(f.settings.DisplayDuringProcess, before.DisplayDuringProcess);
    EXPECT_EQ(f.settings.WorkDir, before.WorkDir);
    EXPECT_TRUE(f.store.values.empty());
}

TEST(SettingsForm, AStoreThatCannotBeReadShowsTheSettingsInUse) {
    FormFixture f;
    const std::string unreadable = (f.dir / "settings.ini").string();
    // A directory occupies the path of the ini file, so the store cannot open it as a file.
    std::filesystem::create_directory(unreadable);
    auto store = QtSettingsStore::File(unreadable);
    f.settings.FillThreshold = 12;
    f.settings.BoxMinHeight = 20;
    f.form.Load(*store, f.settings, {});
    EXPECT_EQ(f.form.Threshold(), 12);
    // The text reads smallest width and height, then largest width and height. Only the smallest
    // height was changed, so the other three numbers are defaults.
    EXPECT_EQ(f.form.SizeText(), "(16,20) - (38,34)");
    EXPECT_NO_THROW(f.form.Save(*store, f.settings, f.prompter));
    EXPECT_EQ(f.settings.FillThreshold, 12);
}

TEST(SettingsForm, LoadingChangesNoSettingInUse) {
    FormFixture f;
    for (auto [key, value] : {std::pair{"BoxMinWidth", "20"}, {"BoxMaxWidth", "60"}, {"FillThreshold", "21"},
                              {"ProcessSingle", "1"}, {"WorkDir", "/elsewhere"}})
        f.store.Set(key, value);
    const AppSettings before = f.settings;
    f.Load();
    EXPECT_EQ(f.form.Threshold(), 21);
    // The widths 20 and 60 come from the store; no heights were stored, so 16 and 34 come from the
    // settings in use.
    EXPECT_EQ(f.form.SizeText(), "(20,16) - (60,34)");
    EXPECT_EQ(f.form.Folder(), "/elsewhere");
    // What Cancel leaves: the settings in use as they were.
    EXPECT_EQ(f.settings.FillThreshold, before.FillThreshold);
    EXPECT_EQ(f.settings.BoxMinWidth, before.BoxMinWidth);
    EXPECT_EQ(f.settings.BoxMaxWidth, before.BoxMaxWidth);
    EXPECT_EQ(f.settings.ProcessSingle, before.ProcessSingle);
    EXPECT_EQ(f.settings.WorkDir, before.WorkDir);
}

TEST(SettingsForm, AValueTheStoreCannotGiveShowsTheOneInUse) {
    // An empty size is filled in by Load, so "" becomes "44" in the store, while an empty
    // threshold stays empty. Text that is no number or is out of range also shows the value in
    // use, but its stored text is left alone. "16.5" counts as readable and shows as 16.
    const struct { const char* key; const char* stored; int shown; const char* storedAfterLoad; } cases[] = {
        {"FillThreshold", "", 12, ""},          {"FillThreshold", "abc", 12, "abc"},
        {"FillThreshold", "0", 12, "0"},        {"FillThreshold", "99999", 12, "99999"},
        {"FillThreshold", "30", 30, "30"},      {"BoxMaxWidth", "", 44, "44"},
        {"BoxMaxWidth", "wide", 44, "44"},      {"BoxMaxWidth", "70000", 44, "70000"},
        {"BoxMaxWidth", "16.5", 16, "16.5"},
    };
    for (const auto& c : cases) {
        FormFixture f;
        f.settings.FillThreshold = 12;
        f.settings.BoxMaxWidth = 44;
        f.store.Set(c.key, c.stored);
        f.Load();
        // The size branch reads the largest width only, so a row with another size key needs its
        // own case here.
        const int shown = std::string(c.key) == "FillThreshold" ? f.form.Threshold() : f.form.Value(SettingsForm::MaxWidth);
        EXPECT_EQ(shown, c.shown) << c.key << " " << c.stored;
        EXPECT_EQ(f.store.Get(c.key), c.storedAfterLoad) << c.key << " " << c.stored;
    }
}

TEST(SettingsForm, SizeBarsReachSixToOneHundredTwentyAndLimitEachOther) {
    FormFixture f;
    f.Load();
    EXPECT_EQ(f.form.Bar(SettingsForm::MinWidth).minimum, 6);
    EXPECT_EQ(f.form.Bar(SettingsForm::MaxHeight).maximum, 120);
    f.form.SetSize(SettingsForm::MaxWidth, 500);
    EXPECT_EQ(f.form.Value(SettingsForm::MaxWidth), 120);
    f.form.SetSize(SettingsForm::MinHeight, 1);
    EXPECT_EQ(f.form.Value(SettingsForm::MinHeight), 6);
    // The smallest width is still 16 here, so lowering the largest to 20 moves only the upper end
    // of the other bar.
    f.form.SetSize(SettingsForm::MaxWidth, 20);
    EXPECT_EQ(f.form.Bar(SettingsForm::MinWidth).maximum, 20);
    f.form.SetSize(SettingsForm::MinWidth, 30);  // held at the largest width
    EXPECT_EQ(f.form.Value(SettingsForm::MinWidth), 20);
    f.form.ResetSizes();
    EXPECT_EQ(f.form.SizeText(), "(16,16) - (38,34)");
    EXPECT_NE(SettingsForm::BoxInfoText().find("200 dpi"), std::string::npos);
}

TEST(SettingsForm, ASizeOutsideTheBarsIsKeptUntilTheOperatorMovesIt) {
    FormFixture f;
    // 4 lies below the bars' lower end of 6, and 200 and 150 above their upper end of 120. The
    // blanks around 150 reveal whether the stored text itself survives, not just its number.
    f.store.Set("BoxMinWidth", "4");
    f.store.Set("BoxMaxWidth", "200");
    f.store.Set("BoxMaxHeight", " 150 ");
    f.Load();
    // The bar is held at its end, 120, while the size text below still gives the real 200.
    EXPECT_EQ(f.form.Bar(SettingsForm::MaxWidth).value, 120);
    EXPECT_EQ(f.form.Bar(SettingsForm::MinWidth).value, 6);
    EXPECT_EQ(f.form.SizeText(), "(4,16) - (200,150)");

    // Only the threshold is moved, so Save must write it without replacing the sizes by the bar
    // positions 6 and 120.
    f.form.SetThreshold(15);
    f.form.Save(f.store, f.settings, f.prompter);
    EXPECT_EQ(f.store.Get("BoxMinWidth"), "4");
    EXPECT_EQ(f.store.Get("BoxMaxWidth"), "200");
    EXPECT_EQ(f.store.Get("BoxMaxHeight"), " 150 ");
    EXPECT_EQ(f.store.Get("FillThreshold"), "15");
    EXPECT_EQ(f.settings.BoxMaxWidth, 200);
    EXPECT_EQ(f.settings.BoxMinWidth, 4);

    f.Load();
    // Moving this bar replaces the stored 200 with 100; the height was not moved and keeps its
    // text, blanks included.
    f.form.SetSize(SettingsForm::MaxWidth, 100);
    f.form.Save(f.store, f.settings, f.prompter);
    EXPECT_EQ(f.store.Get("BoxMaxWidth"), "100");
    EXPECT_EQ(f.store.Get("BoxMaxHeight"), " 150 ");
    EXPECT_EQ(f.settings.BoxMaxWidth, 100);
}

}  // namespace
}  // namespace tallyfox
